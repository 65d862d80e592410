#include "settings/calendar_folder_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

#include "base/bounded_file.h"
#include "base/json_text.h"
#include "base/unicode_text.h"

namespace orlune {

namespace {

constexpr std::uintmax_t kMaxCalendarSettingsBytes = 64 * 1024;

bool writeCalendarSettingsFile(const std::filesystem::path& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t written = 0;
  bool ok = true;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  return ok;
}

}  // namespace

std::filesystem::path CalendarFolderSettings::defaultRoot(const UserFolders& folders) {
  if (!folders.applicationSupport) return {};
  return *folders.applicationSupport / "calendars";
}

CalendarFolderSettings CalendarFolderSettingsStore::load(
    std::optional<CalendarFolderSettingsError>* error) const {
  CalendarFolderSettings settings{defaultRoot_, {}};
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return settings;
  auto fail = [&] {
    if (error) *error = CalendarFolderSettingsError::unreadable;
    return CalendarFolderSettings{defaultRoot_, {}};
  };
  const auto text = readFileAtMost(file_, kMaxCalendarSettingsBytes);
  if (!text) return fail();
  const auto json = parseJson(*text, kMaxCalendarSettingsBytes);
  if (!json || !json->is_object()) return fail();
  if (auto root = json->find("root"); root != json->end()) {
    if (!root->is_string()) return fail();
    settings.root = root->get<std::string>();
  }
  if (auto addresses = json->find("ownAddresses"); addresses != json->end()) {
    if (!addresses->is_array()) return fail();
    for (const auto& address : *addresses) {
      if (!address.is_string()) return fail();
      auto trimmed = trimWhitespaceAndNewlines(address.get<std::string>());
      if (!trimmed.empty()) settings.ownAddresses.push_back(std::move(trimmed));
    }
  }
  return settings;
}

bool CalendarFolderSettingsStore::save(const CalendarFolderSettings& settings) const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["root"] = sanitizeUtf8(settings.root.string());
  json["ownAddresses"] = nlohmann::ordered_json::array();
  for (const auto& address : settings.ownAddresses) json["ownAddresses"].push_back(sanitizeUtf8(address));
  const std::string text = dumpCompact(json);
  const auto temporary = std::filesystem::path(file_.string() + ".tmp");
  if (!writeCalendarSettingsFile(temporary, text)) {
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    return false;
  }
  if (std::rename(temporary.c_str(), file_.c_str()) != 0) {
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace orlune
