#include "ui/settings/permissions_page_model.h"

#include "ui/components/calendar_source_texts.h"

namespace orlune {

std::string permissionsCalendarUnreadableCallout(const CalendarSourceName& source,
                                                 const Localizer& localizer) {
  // "Orlune can't read …" continues the callout's "Calendar is on, but".
  return localizer.format(
      permissions_texts::kCalendarUnreadable,
      {calendarUnreadableSentence(source, localizer), calendarUnreadableRemedy(source, localizer)});
}

PermissionsPageState permissionsPageState(bool accessibilityBlocked, bool calendarEnabled,
                                          CalendarPermissionState calendarPermission, bool peopleEnabled,
                                          FrontWindowCoverage coverage) {
  using namespace permissions_texts;
  using P = CalendarPermissionState;
  PermissionsPageState state;
  state.accessibility = accessibilityBlocked ? PermissionStatus{kNotEnabled, ThemeColor::yellow}
                                             : PermissionStatus{kWorking, ThemeColor::green};
  state.accessibilityCallout = accessibilityBlocked;
  if (calendarEnabled) {
    switch (calendarPermission) {
      case P::unknown:
        break;
      case P::notDetermined:
        state.calendarStatus = PermissionStatus{kNotGranted, ThemeColor::yellow};
        state.calendarCallout = CalendarCallout::grantAccess;
        break;
      case P::granted:
        state.calendarStatus = PermissionStatus{kWorking, ThemeColor::green};
        break;
      case P::denied:
        state.calendarStatus = PermissionStatus{kNotAllowed, ThemeColor::yellow};
        state.calendarCallout = CalendarCallout::unreadable;
        break;
    }
  }
  state.eraseRow = peopleEnabled;
  state.frontWindowCallout = frontWindowCoverageCallout(coverage);
  state.frontWindowAction = frontWindowCoverageAction(coverage);
  // Above the calendar and people rows, and above each callout and the
  // erase row.
  state.dividers = 2 + (state.accessibilityCallout ? 1 : 0) + (state.frontWindowCallout ? 1 : 0) +
                   (state.calendarCallout ? 1 : 0) + (state.eraseRow ? 1 : 0);
  return state;
}

}  // namespace orlune
