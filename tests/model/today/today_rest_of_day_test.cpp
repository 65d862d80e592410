#include "model/today/today_rest_of_day.h"

#include <gtest/gtest.h>

#include "today_test_day.h"

namespace orlune {
namespace {

using today_testing::at;

CraftPlanningEvent restEvent(std::string title, std::int64_t start, std::int64_t end) {
  CraftPlanningEvent e;
  e.title = std::move(title);
  e.start = start;
  e.end = end;
  e.availability = "busy";
  return e;
}

TodayRestOfDayInputs restInputs(std::vector<CraftPlanningEvent> events,
                                CalendarTruthStatus status = CalendarTruthStatus::ready,
                                std::vector<CraftInterval> working = {{at(9), at(17)}}) {
  return {status, "2026-12-14", std::move(working), std::move(events)};
}

TEST(TodayRestOfDayTest, WorkingTimeDecidesBeforeTheCalendar) {
  const auto inMeeting = std::vector{restEvent("Standup", at(9), at(10))};
  EXPECT_EQ(TodayRestOfDay::compute(restInputs(inMeeting, CalendarTruthStatus::off, {}), at(9, 30)),
            TodayRestOfDay::hidden());
  EXPECT_EQ(TodayRestOfDay::compute(restInputs({}, CalendarTruthStatus::ready), at(17)),
            TodayRestOfDay::hidden());
  EXPECT_EQ(TodayRestOfDay::compute(restInputs({}, CalendarTruthStatus::ready), at(17) - 1),
            TodayRestOfDay::clear());
  EXPECT_EQ(TodayRestOfDay::compute(restInputs({}, CalendarTruthStatus::off), at(7)),
            TodayRestOfDay::unavailable(TodayCalendarUnavailable::calendarOff));
  const std::pair<CalendarTruthStatus, TodayCalendarUnavailable> statuses[] = {
      {CalendarTruthStatus::checking, TodayCalendarUnavailable::checking},
      {CalendarTruthStatus::stale, TodayCalendarUnavailable::stale},
      {CalendarTruthStatus::revoked, TodayCalendarUnavailable::revoked},
      {CalendarTruthStatus::failed, TodayCalendarUnavailable::failed}};
  for (const auto& [status, reason] : statuses)
    EXPECT_EQ(TodayRestOfDay::compute(restInputs(inMeeting, status), at(9, 30)),
              TodayRestOfDay::unavailable(reason));
}

TEST(TodayRestOfDayTest, OnlyCountingEventsTakePart) {
  auto allDay = restEvent("Offsite", at(9), at(17));
  allDay.isAllDay = true;
  auto declined = restEvent("Declined", at(9), at(17));
  declined.responseStatus = "declined";
  auto inactive = restEvent("Gone", at(9), at(17));
  inactive.isActive = false;
  auto hold = restEvent("Focus", at(9), at(17));
  hold.isOrluneHold = true;
  auto unknownWithOthers = restEvent("Unknown", at(9), at(17));
  unknownWithOthers.otherAttendeeCount = 2;
  unknownWithOthers.availability = "unknown";
  EXPECT_EQ(
      TodayRestOfDay::compute(restInputs({allDay, declined, inactive, hold, unknownWithOthers}), at(10)),
      TodayRestOfDay::clear());

  auto alone = unknownWithOthers;
  alone.otherAttendeeCount = 0;
  EXPECT_EQ(TodayRestOfDay::compute(restInputs({alone}), at(10)).kind, TodayRestOfDay::Case::inEvent);
  auto free = unknownWithOthers;
  free.availability = "free";
  EXPECT_EQ(TodayRestOfDay::compute(restInputs({free}), at(10)).kind, TodayRestOfDay::Case::inEvent);
}

TEST(TodayRestOfDayTest, TheLatestStartedEventIsShownUntilItsEnd) {
  const auto inputs = restInputs({restEvent("Long", at(9), at(12)), restEvent("Later", at(9, 30), at(11))});
  EXPECT_EQ(TodayRestOfDay::compute(inputs, at(10)), TodayRestOfDay::inEvent({"Later", at(9, 30), at(11)}));
  // Starting now is in progress; ending now is neither in progress nor coming.
  EXPECT_EQ(TodayRestOfDay::compute(restInputs({restEvent("Now", at(10), at(10, 30))}), at(10)).kind,
            TodayRestOfDay::Case::inEvent);
  EXPECT_EQ(TodayRestOfDay::compute(restInputs({restEvent("Past", at(9, 30), at(10))}), at(10)),
            TodayRestOfDay::clear());
}

TEST(TodayRestOfDayTest, TheNextEventMayStartExactlyAtTheEndOfTheWorkingDay) {
  EXPECT_EQ(TodayRestOfDay::compute(restInputs({restEvent("Drinks", at(17), at(18))}), at(10)),
            TodayRestOfDay::upcoming({"Drinks", at(17), at(18)}, CraftInterval{at(10), at(17)}));
  EXPECT_EQ(TodayRestOfDay::compute(restInputs({restEvent("Drinks", at(17) + 1, at(18))}), at(10)),
            TodayRestOfDay::clear());
  // Two coming events with one start: the one ending first.
  EXPECT_EQ(TodayRestOfDay::compute(
                restInputs({restEvent("B", at(11), at(12)), restEvent("A", at(11), at(11, 30))}), at(10))
                .event->title,
            "A");
}

TEST(TodayRestOfDayTest, TheLongestOpenStretchOfTheRemainingWorkingTime) {
  const auto events = std::vector{restEvent("Call", at(10, 30), at(11)), restEvent("Review", at(14), at(16))};
  EXPECT_EQ(TodayRestOfDay::compute(restInputs(events), at(10)),
            TodayRestOfDay::upcoming({"Call", at(10, 30), at(11)}, CraftInterval{at(11), at(14)}));
  const auto split = restInputs(events, CalendarTruthStatus::ready, {{at(9), at(12)}, {at(13), at(17)}});
  EXPECT_EQ(TodayRestOfDay::compute(split, at(10)),
            TodayRestOfDay::upcoming({"Call", at(10, 30), at(11)}, CraftInterval{at(11), at(12)}));
  // Between the two intervals: computed, not hidden.
  EXPECT_EQ(TodayRestOfDay::compute(split, at(12, 30)).kind, TodayRestOfDay::Case::upcoming);
  // Fully booked from before the start: no open stretch.
  EXPECT_EQ(TodayRestOfDay::compute(restInputs({restEvent("Workshop", at(9), at(17))}), at(8)),
            TodayRestOfDay::upcoming({"Workshop", at(9), at(17)}, std::nullopt));
}

}  // namespace
}  // namespace orlune
