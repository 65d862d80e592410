#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "calendar/calendar_source_name.h"
#include "settings/calendar_folder_settings.h"

namespace orlune {

// One of the desktop's calendars, as the calendar row offers it.
struct DesktopCalendarChoice {
  std::string identifier;
  std::string title;
  std::string account;  // may be empty
  std::optional<std::string> colorHex;
  bool counts = true;  // the user did not leave it out
  bool operator==(const DesktopCalendarChoice&) const = default;
};

// What the calendar row knows of where the calendars are read from.
struct CalendarSourceChooserState {
  bool desktopInstalled = false;  // the desktop's calendar service can be used here
  CalendarSourceChoice source = CalendarSourceChoice::folder;  // desktop or folder, as resolved
  std::string folder;  // the folder's path as shown; empty: none chosen
  // The desktop's calendars; none when the service did not answer (or is
  // not read).
  std::optional<std::vector<DesktopCalendarChoice>> desktopCalendars;
  bool operator==(const CalendarSourceChooserState&) const = default;
};

// The texts and rows of the calendar row's source choice.
struct CalendarSourceChooserPresentation {
  std::string heading;  // "Read calendars from"
  bool offersDesktop = false;
  bool desktopSelected = false;
  std::string desktopLabel;
  std::string desktopDetail;
  std::string folderLabel;
  std::string folderDetail;  // the folder's path, or that none is chosen
  std::string chooseFolderLabel;
  // Shown while the desktop's calendars are read: the calendars to tick,
  // or the line saying why there are none.
  std::vector<DesktopCalendarChoice> calendars;
  std::optional<std::string> calendarsNote;
  bool operator==(const CalendarSourceChooserPresentation&) const = default;
};

CalendarSourceChooserPresentation calendarSourceChooserPresentation(const CalendarSourceChooserState& state,
                                                                    const Localizer& localizer);

// The calendars left out after one is ticked or unticked.
std::vector<std::string> desktopCalendarsLeftOut(std::vector<std::string> excluded,
                                                 const std::string& identifier, bool counts);

}  // namespace orlune
