#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/localization.h"
#include "calendar/calendar_source_name.h"
#include "capture/front_window_coverage.h"
#include "capture/front_window_coverage_texts.h"
#include "capture/recording/permission_monitor.h"
#include "ui/theme/theme_color.h"

namespace orlune {

// The Permissions page's texts. On this desktop accessibility reads are
// AT-SPI's, the calendars are the desktop's calendar service or a vdir
// folder the user chooses, and people's photos come from a vCard folder.
namespace permissions_texts {
inline constexpr LocalizedString kAccessibility{"Accessibility", "Accessibility", "Permissions: row label"};
inline constexpr LocalizedString kAccessibilityDescription{
    "Reads the active window’s title and open document so your work can be logged. Private browser windows "
    "keep only the app name and time. Never reads your screen or what you type.",
    "Reads the active window’s title and open document so your work can be logged. Private browser windows "
    "keep only the app name and time. Never reads your screen or what you type.",
    "Permissions: accessibility row description"};
inline constexpr LocalizedString kAccessibilityCallout{
    "Window titles and document names are off. Switch on assistive technologies under your desktop’s "
    "Settings → Accessibility so your work can be grouped by what you were doing, not just which app was "
    "open.",
    "Window titles and document names are off. Switch on assistive technologies under your desktop’s "
    "Settings → Accessibility so your work can be grouped by what you were doing, not just which app was "
    "open.",
    "Permissions: callout while accessibility is off"};
inline constexpr LocalizedString kOpenSettings{"Open Settings", "Open Settings",
                                               "Permissions: callout button"};
inline constexpr LocalizedString kCalendar{"Calendar", "Calendar", "Permissions: row label"};
inline constexpr LocalizedString kCalendarDescription{
    "Matches meetings, powers calendar-aware insights, and lets Plan add only the focus holds you approve. "
    "Orlune never moves meetings or invites anyone. Calendar data stays local, though your calendar sync may "
    "sync approved holds and their opaque duplicate-recovery markers. Turning this on reads your desktop's "
    "calendars or the calendar folder you choose.",
    "Matches meetings, powers calendar-aware insights, and lets Plan add only the focus holds you approve. "
    "Orlune never moves meetings or invites anyone. Calendar data stays local, though your calendar sync may "
    "sync approved holds and their opaque duplicate-recovery markers. Turning this on reads your desktop's "
    "calendars or the calendar folder you choose.",
    "Permissions: calendar row description"};
inline constexpr LocalizedString kGrantAccess{"Grant access", "Grant access", "Permissions: callout button"};
inline constexpr LocalizedString kCheckAgain{"Check Again", "Check Again",
                                             "Permissions: callout button that reads the calendars again"};
inline constexpr LocalizedString kCalendarUnreadable{
    "Calendar is on, but %@ No meetings are being matched until it can. %@",
    "Calendar is on, but %@ No meetings are being matched until it can. %@",
    "Permissions: callout while the calendars cannot be read. Placeholders: the sentence naming what cannot "
    "be read, what to do about it"};
inline constexpr LocalizedString kPeople{"People insights", "People insights", "Permissions: row label"};
inline constexpr LocalizedString kPeopleDescription{
    "Stores the names your calendar and chats already show — locally, erasable, never in notifications — and "
    "can match profile photos from your own contacts folder (vCard).",
    "Stores the names your calendar and chats already show — locally, erasable, never in notifications — and "
    "can match profile photos from your own contacts folder (vCard).",
    "Permissions: people row description"};
inline constexpr LocalizedString kErasePeople{"Erase people data", "Erase people data",
                                              "Permissions: row label"};
inline constexpr LocalizedString kErasePeopleDescription{
    "Deletes every stored name, alias, and cached photo from this computer. Meetings keep their attendee "
    "counts.",
    "Deletes every stored name, alias, and cached photo from this computer. Meetings keep their attendee "
    "counts.",
    "Permissions: erase row description"};
inline constexpr LocalizedString kEraseButton{"Erase…", "Erase…", "Permissions: erase row button"};
inline constexpr LocalizedString kEraseTitle{"Erase all people data?", "Erase all people data?",
                                             "Permissions: erase confirmation title"};
inline constexpr LocalizedString kErase{"Erase", "Erase", "Permissions: erase confirmation button"};
inline constexpr LocalizedString kCancel{"Cancel", "Cancel", "Settings: confirmation cancel button"};
inline constexpr LocalizedString kChooseCalendarFolder{"Choose Calendar Folder", "Choose Calendar Folder",
                                                       "Permissions: folder chooser title"};

// Shown as they stand, without a look-up.
inline constexpr std::string_view kWorking = "Working";
inline constexpr std::string_view kNotEnabled = "Not enabled";
inline constexpr std::string_view kNotGranted = "Not granted";
inline constexpr std::string_view kNotAllowed = "Can't be read";
inline constexpr std::string_view kCalendarNotChosenCallout =
    "Calendar is on, but no calendar folder has been chosen yet, so no meetings are being matched. Grant "
    "access to choose the folder your calendars sync to.";
}  // namespace permissions_texts

// The callout while the calendars cannot be read, naming what cannot be
// read as every page does.
std::string permissionsCalendarUnreadableCallout(const CalendarSourceName& source,
                                                 const Localizer& localizer);

// A status word and its colour.
struct PermissionStatus {
  std::string_view text;
  ThemeColor color = ThemeColor::green;
  bool operator==(const PermissionStatus&) const = default;
};

enum class CalendarCallout { grantAccess, unreadable };

// What the Permissions page shows for the monitor's states and the two
// switches: each row's status, which callouts and rows are there, and how
// many hairlines separate them.
struct PermissionsPageState {
  PermissionStatus accessibility;
  bool accessibilityCallout = false;
  std::optional<PermissionStatus> calendarStatus;
  std::optional<CalendarCallout> calendarCallout;
  bool eraseRow = false;
  int dividers = 0;
  // Under the accessibility row: which windows the desktop leaves unseen.
  const LocalizedString* frontWindowCallout = nullptr;
  // Its button's label (installs or turns on GNOME's extension), when it has one.
  const LocalizedString* frontWindowAction = nullptr;
  bool operator==(const PermissionsPageState&) const = default;
};

PermissionsPageState permissionsPageState(bool accessibilityBlocked, bool calendarEnabled,
                                          CalendarPermissionState calendarPermission, bool peopleEnabled,
                                          FrontWindowCoverage coverage = FrontWindowCoverage::complete);

// Where a switch stands after the user moved it to `wanted`: there when the
// write (or the service's call) stored it, else back where it was.
inline bool switchAfterWrite(bool before, bool wanted, bool stored) { return stored ? wanted : before; }

}  // namespace orlune
