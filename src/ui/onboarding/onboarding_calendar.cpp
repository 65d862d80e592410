#include "ui/onboarding/onboarding_calendar.h"

namespace orlune {

OnboardingCalendarState onboardingCalendarState(bool calendarEnabled,
                                                std::optional<CalendarPermissionState> permission,
                                                bool calendarAskedHere) {
  if (!calendarEnabled) return OnboardingCalendarState::beforeChoosing;
  if (!permission) return OnboardingCalendarState::waiting;
  switch (*permission) {
    case CalendarPermissionState::granted:
      return OnboardingCalendarState::granted;
    case CalendarPermissionState::denied:
      return OnboardingCalendarState::refused;
    case CalendarPermissionState::notDetermined:
      return calendarAskedHere ? OnboardingCalendarState::waiting : OnboardingCalendarState::beforeChoosing;
    case CalendarPermissionState::unknown:
      break;
  }
  return OnboardingCalendarState::waiting;
}

CalendarBeforeChoosingDetail calendarBeforeChoosingDetail(std::optional<CalendarPermissionState> permission) {
  if (permission == CalendarPermissionState::granted) return CalendarBeforeChoosingDetail::alreadyAllowed;
  if (permission == CalendarPermissionState::denied) return CalendarBeforeChoosingDetail::alreadyRefused;
  return CalendarBeforeChoosingDetail::willAsk;
}

bool CalendarPermissionWatch::pass(CalendarPermissionState now, bool calendarEnabled,
                                   bool hasCalendarService) {
  const bool turnedGranted =
      now == CalendarPermissionState::granted && lastSeen_ != CalendarPermissionState::granted;
  lastSeen_ = now;
  return turnedGranted && calendarEnabled && hasCalendarService;
}

}  // namespace orlune
