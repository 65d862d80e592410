#pragma once

#include <cstdint>
#include <optional>

#include "capture/recording/permission_monitor.h"

namespace orlune {

// The Calendar card's state, computed from the choice and the permission.
enum class OnboardingCalendarState : std::uint8_t { beforeChoosing, waiting, granted, refused };

// Calendar off → before choosing; on → by the permission: granted, denied →
// refused, not determined → waiting once asked here (else before
// choosing), unknown or no monitor → waiting.
OnboardingCalendarState onboardingCalendarState(bool calendarEnabled,
                                                std::optional<CalendarPermissionState> permission,
                                                bool calendarAskedHere);

// Which detail the before-choosing card shows.
enum class CalendarBeforeChoosingDetail : std::uint8_t { willAsk, alreadyAllowed, alreadyRefused };
CalendarBeforeChoosingDetail calendarBeforeChoosingDetail(std::optional<CalendarPermissionState> permission);

// The Calendar screen's once-a-second watch. Each pass compares the
// permission with the value the watch saw last (not with the value just
// before its own refresh), so access granted between passes, by a refresh
// made elsewhere while the window was away, still counts as a change.
class CalendarPermissionWatch {
 public:
  explicit CalendarPermissionWatch(std::optional<CalendarPermissionState> first) : lastSeen_(first) {}

  // One pass with the permission as it is now: true when calendar start-up
  // should run (Calendar switched on, a calendar service, and access turned
  // to granted since the last pass). The stored switch is still to be
  // checked by the caller.
  bool pass(CalendarPermissionState now, bool calendarEnabled, bool hasCalendarService);

  std::optional<CalendarPermissionState> lastSeen() const { return lastSeen_; }

 private:
  std::optional<CalendarPermissionState> lastSeen_;
};

}  // namespace orlune
