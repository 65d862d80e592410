#include "settings/calendar_folder_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

#include "base/bounded_file.h"
#include "base/file_writing.h"
#include "base/json_text.h"
#include "base/unicode_text.h"

namespace orlune {

namespace {

constexpr std::uintmax_t kMaxCalendarSettingsBytes = 64 * 1024;

}  // namespace

std::filesystem::path CalendarFolderSettings::defaultRoot(const UserFolders& folders) {
  if (!folders.applicationSupport) return {};
  return *folders.applicationSupport / "calendars";
}

CalendarSourceChoice resolvedCalendarSource(const CalendarFolderSettings& settings,
                                            const std::filesystem::path& defaultRoot, bool desktopInstalled) {
  if (settings.source != CalendarSourceChoice::automatic) return settings.source;
  if (!settings.root.empty() && settings.root != defaultRoot) return CalendarSourceChoice::folder;
  std::error_code ec;
  if (!defaultRoot.empty() && std::filesystem::is_directory(defaultRoot, ec))
    return CalendarSourceChoice::folder;
  return desktopInstalled ? CalendarSourceChoice::desktop : CalendarSourceChoice::folder;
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
  if (auto source = json->find("source"); source != json->end()) {
    // An unknown choice (a later version's) reads as automatic.
    if (!source->is_string()) return fail();
    const auto text = source->get<std::string>();
    if (text == "desktop") settings.source = CalendarSourceChoice::desktop;
    if (text == "folder") settings.source = CalendarSourceChoice::folder;
  }
  if (auto excluded = json->find("excludedDesktopCalendars"); excluded != json->end()) {
    if (!excluded->is_array()) return fail();
    for (const auto& calendar : *excluded) {
      if (!calendar.is_string()) return fail();
      if (settings.excludedDesktopCalendars.size() < 1000)
        settings.excludedDesktopCalendars.push_back(calendar.get<std::string>());
    }
  }
  return settings;
}

bool CalendarFolderSettingsStore::save(const CalendarFolderSettings& settings) const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["root"] = sanitizeUtf8(settings.root.string());
  json["ownAddresses"] = nlohmann::ordered_json::array();
  for (const auto& address : settings.ownAddresses) json["ownAddresses"].push_back(sanitizeUtf8(address));
  if (settings.source != CalendarSourceChoice::automatic)
    json["source"] = settings.source == CalendarSourceChoice::desktop ? "desktop" : "folder";
  json["excludedDesktopCalendars"] = nlohmann::ordered_json::array();
  for (const auto& calendar : settings.excludedDesktopCalendars)
    json["excludedDesktopCalendars"].push_back(sanitizeUtf8(calendar));
  const std::string text = dumpCompact(json);
  return writeFileAtomically(file_, text, 0600);
}

}  // namespace orlune
