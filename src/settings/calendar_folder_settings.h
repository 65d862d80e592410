#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/user_folders.h"

namespace orlune {

// Where the user's calendars are read from on this system, and which e-mail
// addresses are the user's own (attendees and organisers with one of them
// are "the current user"). Kept in a small file of its own beside the
// database, since the `meta` keys are a fixed list.
struct CalendarFolderSettings {
  std::filesystem::path root;  // empty: not configured
  std::vector<std::string> ownAddresses;
  bool operator==(const CalendarFolderSettings&) const = default;

  // The folder calendar sync tools write to by default: "calendars" in the
  // user's data folder; empty when there is none.
  static std::filesystem::path defaultRoot(const UserFolders& folders);
};

enum class CalendarFolderSettingsError { unreadable };

// Reads and writes the settings as JSON ({"root": …, "ownAddresses": […]})
// in one file.
class CalendarFolderSettingsStore {
 public:
  static constexpr const char* kFileName = "calendar-folders.json";

  CalendarFolderSettingsStore(std::filesystem::path file, std::filesystem::path defaultRoot)
      : file_(std::move(file)), defaultRoot_(std::move(defaultRoot)) {}

  // The stored settings; the defaults (the default root, no addresses) when
  // the file is absent. A file that cannot be read or is not the expected
  // JSON gives the defaults too, with `error` set; it is left as it is.
  CalendarFolderSettings load(std::optional<CalendarFolderSettingsError>* error = nullptr) const;
  // Replaces the file atomically (mode 0600); false when it cannot.
  bool save(const CalendarFolderSettings& settings) const;

 private:
  std::filesystem::path file_;
  std::filesystem::path defaultRoot_;
};

}  // namespace orlune
