#pragma once

#include <string>

namespace orlune {

// Where the calendars are read from, as the calendar state texts name it:
// the desktop's calendar service, or a calendar folder (its path, with the
// home folder written "~").
struct CalendarSourceName {
  enum class Kind { desktop, folder };
  Kind kind = Kind::folder;
  std::string folder;  // a folder's path; empty for the desktop's calendars or no folder chosen
  bool operator==(const CalendarSourceName&) const = default;

  static CalendarSourceName desktop() { return {Kind::desktop, {}}; }
  static CalendarSourceName ofFolder(std::string path) { return {Kind::folder, std::move(path)}; }
};

}  // namespace orlune
