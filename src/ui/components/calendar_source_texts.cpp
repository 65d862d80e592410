#include "ui/components/calendar_source_texts.h"

namespace orlune {

namespace {

constexpr LocalizedString kDesktopCalendars{
    "calendar.source.desktop", "your desktop's calendars (Evolution Data Server)",
    "What calendars are read from: the desktop's calendar service, which GNOME Calendar, Evolution and the "
    "online accounts keep their calendars in"};
constexpr LocalizedString kCalendarFolder{"calendar.source.folder", "the calendar folder %@",
                                          "What calendars are read from: a folder. Placeholder: its path"};
constexpr LocalizedString kNoCalendarFolder{"calendar.source.noFolder", "the calendar folder",
                                            "What calendars are read from: a folder not chosen yet"};
constexpr LocalizedString kUnreadable{
    "calendar.unreadable", "Orlune can't read %@.",
    "A calendar state: the calendars cannot be read. Placeholder: what they are read from"};
constexpr LocalizedString kReadFailed{
    "calendar.readFailed", "Orlune couldn't read %@ this time.",
    "A calendar state: the last read of the calendars failed. Placeholder: what they are read from"};
constexpr LocalizedString kDesktopRemedy{
    "calendar.unreadable.desktop",
    "Check that Evolution Data Server is installed and running, or read a calendar folder instead.",
    "What to do when the desktop's calendar service does not answer"};
constexpr LocalizedString kFolderRemedy{"calendar.unreadable.folder",
                                        "Make the folder readable, or choose another one.",
                                        "What to do when the calendar folder cannot be read"};

}  // namespace

std::string calendarSourcePhrase(const CalendarSourceName& source, const Localizer& localizer) {
  if (source.kind == CalendarSourceName::Kind::desktop) return localizer.text(kDesktopCalendars);
  if (source.folder.empty()) return localizer.text(kNoCalendarFolder);
  return localizer.format(kCalendarFolder, {source.folder});
}

std::string calendarUnreadableSentence(const CalendarSourceName& source, const Localizer& localizer) {
  return localizer.format(kUnreadable, {calendarSourcePhrase(source, localizer)});
}

std::string calendarReadFailedSentence(const CalendarSourceName& source, const Localizer& localizer) {
  return localizer.format(kReadFailed, {calendarSourcePhrase(source, localizer)});
}

std::string calendarUnreadableRemedy(const CalendarSourceName& source, const Localizer& localizer) {
  return localizer.text(source.kind == CalendarSourceName::Kind::desktop ? kDesktopRemedy : kFolderRemedy);
}

}  // namespace orlune
