#include "ui/settings/calendar_source_chooser_model.h"

#include <algorithm>

#include "ui/components/calendar_source_texts.h"

namespace orlune {

namespace {

constexpr LocalizedString kHeading{"Read calendars from", "Read calendars from",
                                   "Permissions: the calendar row's choice of where calendars are read from"};
constexpr LocalizedString kDesktop{"Your desktop's calendars", "Your desktop's calendars",
                                   "Permissions: read the desktop's calendar service"};
constexpr LocalizedString kDesktopDetail{
    "GNOME Calendar, Evolution and your online accounts, through Evolution Data Server",
    "GNOME Calendar, Evolution and your online accounts, through Evolution Data Server",
    "Permissions: what the desktop's calendars are"};
constexpr LocalizedString kFolder{"A calendar folder", "A calendar folder",
                                  "Permissions: read a folder of calendar folders"};
constexpr LocalizedString kNoFolder{"No folder chosen yet", "No folder chosen yet",
                                    "Permissions: no calendar folder has been chosen"};
constexpr LocalizedString kChooseFolder{"Choose Folder…", "Choose Folder…",
                                        "Permissions: opens the calendar folder chooser"};
constexpr LocalizedString kNoCalendars{"Your desktop has no calendars yet.",
                                       "Your desktop has no calendars yet.",
                                       "Permissions: the desktop's calendar service lists no calendar"};

}  // namespace

CalendarSourceChooserPresentation calendarSourceChooserPresentation(const CalendarSourceChooserState& state,
                                                                    const Localizer& localizer) {
  CalendarSourceChooserPresentation out;
  out.heading = localizer.text(kHeading);
  out.offersDesktop = state.desktopInstalled;
  out.desktopSelected = state.desktopInstalled && state.source == CalendarSourceChoice::desktop;
  out.desktopLabel = localizer.text(kDesktop);
  out.desktopDetail = localizer.text(kDesktopDetail);
  out.folderLabel = localizer.text(kFolder);
  out.folderDetail = state.folder.empty() ? localizer.text(kNoFolder) : state.folder;
  out.chooseFolderLabel = localizer.text(kChooseFolder);
  if (!out.desktopSelected) return out;
  if (!state.desktopCalendars) {
    out.calendarsNote = calendarUnreadableSentence(CalendarSourceName::desktop(), localizer);
  } else if (state.desktopCalendars->empty()) {
    out.calendarsNote = localizer.text(kNoCalendars);
  } else {
    out.calendars = *state.desktopCalendars;
  }
  return out;
}

std::vector<std::string> desktopCalendarsLeftOut(std::vector<std::string> excluded,
                                                 const std::string& identifier, bool counts) {
  std::erase(excluded, identifier);
  if (!counts) excluded.push_back(identifier);
  std::sort(excluded.begin(), excluded.end());
  return excluded;
}

}  // namespace orlune
