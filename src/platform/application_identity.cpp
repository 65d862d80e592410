#include "platform/application_identity.h"

#include <fstream>
#include <system_error>

#include "base/bounded_file.h"
#include "base/unicode_text.h"
#include "platform/installed_applications.h"
#include "things/application_aliases.h"

namespace orlune {
namespace {

std::string asciiLowerIdentity(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string withoutDesktopSuffix(std::string_view id) {
  if (id.ends_with(".desktop")) id.remove_suffix(8);
  // A path names the file; its id is the base name.
  if (const auto slash = id.rfind('/'); slash != std::string_view::npos) id = id.substr(slash + 1);
  return std::string(id);
}

// Files under /proc report no size, so they are read as a bounded stream.
std::optional<std::string> readProcessInfoText(const std::filesystem::path& path, std::size_t maxBytes) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::string text(maxBytes, '\0');
  file.read(text.data(), static_cast<std::streamsize>(maxBytes));
  text.resize(static_cast<std::size_t>(file.gcount()));
  return text;
}

}  // namespace

std::optional<std::string> flatpakApplicationID(std::string_view cgroupText) {
  static constexpr std::string_view kMarker = "app-flatpak-";
  const auto at = cgroupText.find(kMarker);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = cgroupText.substr(at + kMarker.size());
  const auto end = rest.find_first_of("/\n");
  rest = rest.substr(0, end);
  if (rest.ends_with(".scope")) rest.remove_suffix(6);
  // The id ends before the last "-" and its instance number.
  const auto dash = rest.rfind('-');
  if (dash == std::string_view::npos || dash == 0) return std::nullopt;
  return std::string(rest.substr(0, dash));
}

ApplicationIdentityResolver::ApplicationIdentityResolver(
    const std::vector<std::filesystem::path>& applicationDirectories, std::string locale)
    : locale_(std::move(locale)) {
  for (const auto& directory : applicationDirectories) {
    std::error_code error;
    auto it = std::filesystem::recursive_directory_iterator(
        directory, std::filesystem::directory_options::skip_permission_denied, error);
    if (error) continue;
    for (; it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (error) break;
      const auto& path = it->path();
      if (path.extension() != ".desktop") continue;
      const std::string id = desktopFileID(directory, path);
      if (entries_.contains(id)) continue;
      const auto text = readFileAtMost(path, kMaxDesktopEntryBytes);
      if (!text) continue;
      auto entry = parseDesktopEntry(*text);
      if (!entry || entry->type != "Application") continue;
      if (entry->startupWMClass && !entry->hidden) {
        byWMClass_.emplace(asciiLowerIdentity(*entry->startupWMClass), id);
      }
      if (!entry->hidden) byLowerID_.emplace(asciiLowerIdentity(id), id);
      entries_.emplace(id, Entry{std::move(*entry), path});
    }
  }
}

std::optional<ApplicationIdentity> ApplicationIdentityResolver::fromEntry(const std::string& id) const {
  const auto found = entries_.find(id);
  if (found == entries_.end() || found->second.entry.hidden) return std::nullopt;
  ApplicationIdentity identity;
  identity.desktopID = id;
  identity.bundleID = tableApplicationID(id);
  identity.name = found->second.entry.nameFor(locale_).value_or(id);
  identity.path = found->second.file.string();
  identity.icon = found->second.entry.icon;
  return identity;
}

std::optional<ApplicationIdentity> ApplicationIdentityResolver::byDesktopID(
    std::string_view desktopID) const {
  return fromEntry(std::string(desktopID));
}

std::optional<ApplicationIdentity> ApplicationIdentityResolver::resolve(
    const WindowApplicationHints& hints, const std::filesystem::path& procRoot) const {
  std::vector<std::string> stated;
  if (!hints.waylandAppID.empty()) stated.push_back(withoutDesktopSuffix(hints.waylandAppID));
  if (!hints.gtkApplicationID.empty()) stated.push_back(withoutDesktopSuffix(hints.gtkApplicationID));
  if (!hints.kdeDesktopFile.empty()) stated.push_back(withoutDesktopSuffix(hints.kdeDesktopFile));
  std::optional<std::string> executable;
  if (hints.pid && *hints.pid > 0) {
    const auto processFolder = procRoot / std::to_string(*hints.pid);
    if (const auto cgroup = readProcessInfoText(processFolder / "cgroup", 64 * 1024)) {
      if (auto flatpak = flatpakApplicationID(*cgroup)) stated.push_back(std::move(*flatpak));
    }
    std::error_code error;
    const auto target = std::filesystem::read_symlink(processFolder / "exe", error);
    if (!error) executable = sanitizeUtf8(target.string());
  }
  auto withExecutable = [&](ApplicationIdentity identity) {
    if (!identity.path) identity.path = executable;
    return identity;
  };
  for (const auto& id : stated) {
    if (auto identity = fromEntry(id)) return identity;
  }
  // An app id that is no installed entry's id may still be one's
  // StartupWMClass, as a window class is.
  for (const std::string* wm : {&hints.wmClass, &hints.wmInstance, &hints.waylandAppID}) {
    if (wm->empty()) continue;
    const std::string lower = asciiLowerIdentity(*wm);
    if (const auto found = byWMClass_.find(lower); found != byWMClass_.end()) {
      if (auto identity = fromEntry(found->second)) return identity;
    }
    if (const auto found = byLowerID_.find(lower); found != byLowerID_.end()) {
      if (auto identity = fromEntry(found->second)) return identity;
    }
  }
  // Not installed: the application's own name for itself.
  std::string id;
  if (!stated.empty()) {
    id = stated.front();
  } else if (!hints.wmClass.empty()) {
    id = sanitizeUtf8(hints.wmClass);
  } else if (!hints.wmInstance.empty()) {
    id = sanitizeUtf8(hints.wmInstance);
  } else if (executable) {
    id = std::filesystem::path(*executable).filename().string();
  }
  if (id.empty()) return std::nullopt;
  ApplicationIdentity identity;
  identity.desktopID = id;
  identity.bundleID = tableApplicationID(id);
  identity.name = !hints.wmClass.empty() ? sanitizeUtf8(hints.wmClass) : sanitizeUtf8(id);
  return withExecutable(std::move(identity));
}

}  // namespace orlune
