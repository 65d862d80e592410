#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/user_folders.h"

namespace orlune {

// Where the calendars are read from: the desktop's calendar service (the
// calendars of GNOME Calendar, Evolution and the desktop's online accounts)
// or a folder of calendar folders (vdir). Automatic: the desktop's calendars
// where the service is installed, else the folder.
enum class CalendarSourceChoice { automatic, desktop, folder };

// Where the user's calendars are read from on this system, which of the
// desktop's calendars the user left out, and which e-mail addresses are the
// user's own (attendees and organisers with one of them are "the current
// user"). Kept in a small file of its own beside the database, since the
// `meta` keys are a fixed list.
struct CalendarFolderSettings {
  std::filesystem::path root;  // empty: not configured
  std::vector<std::string> ownAddresses;
  CalendarSourceChoice source = CalendarSourceChoice::automatic;
  std::vector<std::string> excludedDesktopCalendars;  // calendar identifiers
  bool operator==(const CalendarFolderSettings&) const = default;

  // The folder calendar sync tools write to by default: "calendars" in the
  // user's data folder; empty when there is none.
  static std::filesystem::path defaultRoot(const UserFolders& folders);
};

// What automatic comes to: the folder when one was chosen (a root other
// than the default) or a sync tool already writes to the default one, so a
// setup that read a folder before keeps reading it; else the desktop's
// calendars where their service is installed; else the folder.
CalendarSourceChoice resolvedCalendarSource(const CalendarFolderSettings& settings,
                                            const std::filesystem::path& defaultRoot, bool desktopInstalled);

enum class CalendarFolderSettingsError { unreadable };

// Reads and writes the settings as JSON ({"root": …, "ownAddresses": […],
// "source": "desktop" or "folder" (absent: automatic),
// "excludedDesktopCalendars": […]}) in one file.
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
