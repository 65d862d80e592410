#include "profile/engine/you_profile_recurring_records.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "recurring_evidence_fixture.h"

namespace orlune {
namespace {

namespace rf = recurring_fixture;
namespace re = you_profile_recurring_evidence;
using Direction = YouProfileScheduleDirection;

TEST(YouProfileRecurringRecordsTest, MeetingPlacementDaysCountMeetingsInsideTheWindowOnly) {
  auto inside = rf::plainDay("2024-01-01");
  inside.meetingPlacement.millisecondsByHalfHour[19] = 60'000;
  auto atEnd = rf::plainDay("2024-01-02");
  atEnd.meetingPlacement.millisecondsByHalfHour[21] = 60'000;  // slot e is outside
  auto none = rf::plainDay("2024-01-03");
  const std::vector<YouProfileFact> facts{inside, atEnd, none};
  EXPECT_EQ(re::meetingPlacementDays(facts, 18, 21), (re::MeetingPlacementDayCounts{1, 3}));
  EXPECT_EQ(re::meetingPlacementDays(facts, 18, 22), (re::MeetingPlacementDayCounts{2, 3}));
  EXPECT_EQ(re::meetingPlacementDays(facts, 19, 19), (re::MeetingPlacementDayCounts{0, 3}));
  EXPECT_EQ(re::meetingPlacementDays({}, 0, 48), (re::MeetingPlacementDayCounts{0, 0}));
}

TEST(YouProfileRecurringRecordsTest, ScheduleSupportCountsInstancesOccurrencesAndWeeks) {
  auto monday = rf::plainDay("2024-01-08");
  monday.offSchedule = YouProfileAnalytics::OffScheduleSummary{600'000, 0, 2, 0};
  auto nextMonday = rf::plainDay("2024-01-15");
  nextMonday.offSchedule = YouProfileAnalytics::OffScheduleSummary{0, 300'000, 0, 1};
  auto sunday = rf::plainDay("2024-01-14");  // ISO week of 2024-01-08
  sunday.offSchedule = YouProfileAnalytics::OffScheduleSummary{0, 0, 0, 3};
  auto unreadable = rf::plainDay("not-a-day");
  unreadable.offSchedule = YouProfileAnalytics::OffScheduleSummary{0, 0, 9, 9};

  const auto one = re::scheduleSupport({monday}, Calendar::utc());
  EXPECT_EQ(one.at({ISOWeekday::monday, Direction::before}), (re::Support{2, {"2024-01-08"}, 1}));
  EXPECT_EQ(one.at({ISOWeekday::monday, Direction::after}), (re::Support{0, {}, 1}));
  EXPECT_EQ(one.size(), 2u);

  const auto all = re::scheduleSupport({monday, nextMonday, sunday, unreadable}, Calendar::utc());
  EXPECT_EQ(all.at({ISOWeekday::monday, Direction::before}), (re::Support{2, {"2024-01-08"}, 2}));
  EXPECT_EQ(all.at({ISOWeekday::monday, Direction::after}), (re::Support{1, {"2024-01-15"}, 2}));
  EXPECT_EQ(all.at({ISOWeekday::sunday, Direction::after}), (re::Support{3, {"2024-01-08"}, 1}));
  EXPECT_EQ(all.size(), 4u);
}

TEST(YouProfileRecurringRecordsTest, KeysOrderByOccurrencesThenWeekdayThenAfterBeforeBefore) {
  const re::Key monBefore{ISOWeekday::monday, Direction::before};
  const re::Key monAfter{ISOWeekday::monday, Direction::after};
  const re::Key tueAfter{ISOWeekday::tuesday, Direction::after};
  const re::Key wedBefore{ISOWeekday::wednesday, Direction::before};
  const re::SupportMap empty;
  EXPECT_TRUE(re::keyPrecedes(monAfter, monBefore, empty));
  EXPECT_TRUE(re::keyPrecedes(monBefore, tueAfter, empty));
  EXPECT_FALSE(re::keyPrecedes(tueAfter, monAfter, empty));
  EXPECT_FALSE(re::keyPrecedes(monAfter, monAfter, empty));

  re::SupportMap support;
  support[wedBefore].occurrences = 6;
  support[tueAfter].occurrences = 6;
  EXPECT_TRUE(re::keyPrecedes(wedBefore, monAfter, support));  // a missing key counts 0
  EXPECT_TRUE(re::keyPrecedes(tueAfter, wedBefore, support));  // equal occurrences: weekday
}

TEST(YouProfileRecurringRecordsTest, CandidatesOrderByStrengthThenShorterThenEarlier) {
  EXPECT_TRUE(re::candidateComesFirst(2.0, 6, 40, 1.0, 2, 0));
  EXPECT_TRUE(re::candidateComesFirst(1.0, 2, 40, 1.0, 3, 0));
  EXPECT_TRUE(re::candidateComesFirst(1.0, 3, 10, 1.0, 3, 11));
  EXPECT_FALSE(re::candidateComesFirst(1.0, 3, 10, 1.0, 3, 10));
}

}  // namespace
}  // namespace orlune
