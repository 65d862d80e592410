#include "profile/claims/you_profile_plan_goals.h"

#include <gtest/gtest.h>

#include "base/calendar.h"

namespace orlune {
namespace {

namespace PG = YouProfilePlans;
constexpr std::int64_t kPlanGoalsHour = 3'600'000;

// Monday to Friday, 9:00 to 17:00.
PG::WorkingRanges planGoalsWeekdays() {
  PG::WorkingRanges ranges;
  for (auto day : {ISOWeekday::monday, ISOWeekday::tuesday, ISOWeekday::wednesday, ISOWeekday::thursday,
                   ISOWeekday::friday})
    ranges[day] = WorkingTimeRange{540, 1020};
  return ranges;
}

YouProfileRecordHistory::Day planGoalsDay(const std::string& day, std::vector<std::int64_t> stretches = {},
                                          std::int64_t meetingMs = 0,
                                          std::optional<int> firstMinute = std::nullopt) {
  YouProfileRecordHistory::Day entry;
  entry.day = day;
  entry.facts.activeMs = kPlanGoalsHour;
  entry.facts.longStretchesMs = std::move(stretches);
  entry.facts.recordedMeetings.durationMs = meetingMs;
  entry.facts.firstActivityMinute = firstMinute;
  return entry;
}

// 2024-01-01 is a Monday.
TEST(YouProfilePlanGoalsTest, ScheduledActiveDaysKeepScheduledWeekdaysOnly) {
  YouProfileRecordHistory history;
  history.days = {planGoalsDay("2024-01-05"), planGoalsDay("2024-01-06"), planGoalsDay("bad"),
                  planGoalsDay("2024-01-08")};
  history.days[3].facts.activeMs = 0;  // not active
  const auto days = PG::scheduledActiveDays(history, planGoalsWeekdays(), Calendar::utc());
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].day, "2024-01-05");
  EXPECT_EQ(days[0].range, (WorkingTimeRange{540, 1020}));
  EXPECT_EQ(days[0].facts, &history.days[0].facts);  // the history's own, not a copy
}

TEST(YouProfilePlanGoalsTest, FocusGoalDays) {
  YouProfileRecordHistory history;
  history.days = {
      planGoalsDay("2024-01-01", {10 * kPlanGoalsHour}),   // before the goal was set
      planGoalsDay("2024-01-02", {5'400'000}),             // exactly 1.5 h
      planGoalsDay("2024-01-03", {2'700'000, 2'699'999}),  // a millisecond short
      planGoalsDay("2024-01-06", {10 * kPlanGoalsHour}),   // Saturday: not scheduled
      planGoalsDay("2024-01-08", {3'000'000, 3'000'000}),
  };
  const auto calendar = Calendar::utc();
  EXPECT_EQ(PG::focusGoalDays("2024-01-02", history, planGoalsWeekdays(), calendar, 1.5),
            (PG::Attainment{2, 3, {"2024-01-02", "2024-01-03", "2024-01-08"}}));
  // Only two scheduled days since the goal was set.
  EXPECT_EQ(PG::focusGoalDays("2024-01-03", history, planGoalsWeekdays(), calendar, 1.5), std::nullopt);
  EXPECT_EQ(PG::focusGoalDays("2024-01-02", history, planGoalsWeekdays(), calendar, 0), std::nullopt);
  EXPECT_EQ(PG::focusGoalDays("2024-01-02", history, {}, calendar, 1.5), std::nullopt);
}

// A recorded week 2024-01-08 … 12 (Mon–Fri) and the next, plus a Saturday.
YouProfileRecordHistory planGoalsMeetingHistory() {
  YouProfileRecordHistory history;
  for (const auto* day : {"2024-01-01", "2024-01-02", "2024-01-03", "2024-01-04", "2024-01-05"})
    history.days.push_back(planGoalsDay(day, {}, kPlanGoalsHour));
  for (const auto* day : {"2024-01-08", "2024-01-09", "2024-01-10", "2024-01-11", "2024-01-12"})
    history.days.push_back(planGoalsDay(day, {}, kPlanGoalsHour));
  history.days.push_back(planGoalsDay("2024-01-13", {}, 2 * kPlanGoalsHour));       // Saturday
  for (const auto* day : {"2024-01-15", "2024-01-16", "2024-01-18", "2024-01-19"})  // Wednesday missing
    history.days.push_back(planGoalsDay(day, {}, 0));
  for (const auto* day : {"2024-01-22", "2024-01-23", "2024-01-24", "2024-01-25", "2024-01-26"})
    history.days.push_back(planGoalsDay(day, {}, 0));
  return history;
}

TEST(YouProfilePlanGoalsTest, MeetingCapWeeks) {
  const auto history = planGoalsMeetingHistory();
  const auto calendar = Calendar::utc();
  const auto week1 =
      std::vector<std::string>{"2024-01-01", "2024-01-02", "2024-01-03", "2024-01-04", "2024-01-05"};
  const auto week2 = std::vector<std::string>{"2024-01-08", "2024-01-09", "2024-01-10",
                                              "2024-01-11", "2024-01-12", "2024-01-13"};
  auto both = week1;
  both.insert(both.end(), week2.begin(), week2.end());
  struct CapCase {
    const char* name;
    const char* setOn;
    const char* today;
    double hours;
    std::optional<PG::Attainment> expected;
  };
  const std::vector<CapCase> cases = {
      // Set on a Monday: that week counts once it is over. The Saturday's
      // meetings count in the second week (5 h + 2 h).
      {"monday", "2024-01-01", "2024-01-22", 6, PG::Attainment{1, 2, both}},
      {"seven hours", "2024-01-01", "2024-01-22", 7, PG::Attainment{2, 2, both}},
      // Set on a Wednesday: the week under way does not count.
      {"wednesday", "2024-01-03", "2024-01-16", 5, PG::Attainment{0, 1, week2}},
      // The week holding today never counts; a missing workday drops its week.
      {"current week", "2024-01-15", "2024-01-20", 5, std::nullopt},
      {"missing workday", "2024-01-15", "2024-01-22", 5, std::nullopt},
      {"later full week", "2024-01-15", "2024-01-29", 5,
       PG::Attainment{1, 1, {"2024-01-22", "2024-01-23", "2024-01-24", "2024-01-25", "2024-01-26"}}},
      {"no cap", "2024-01-01", "2024-01-22", 0, std::nullopt},
      {"bad day", "someday", "2024-01-22", 5, std::nullopt},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(PG::meetingCapWeeks(item.setOn, item.today, history, planGoalsWeekdays(), calendar, item.hours),
              item.expected)
        << item.name;
  }
  // A week without any scheduled day is skipped.
  EXPECT_EQ(PG::meetingCapWeeks("2024-01-01", "2024-01-22", history, {}, calendar, 5), std::nullopt);
}

TEST(YouProfilePlanGoalsTest, StartedBeforeSchedule) {
  YouProfileRecordHistory history;
  history.days = {planGoalsDay("2024-01-01", {}, 0, 500), planGoalsDay("2024-01-02", {}, 0, 539),
                  planGoalsDay("2024-01-03", {}, 0, 540),  // exactly at the start: not before
                  planGoalsDay("2024-01-04", {}, 0, 600), planGoalsDay("2024-01-05", {}, 0, std::nullopt),
                  planGoalsDay("2024-01-06", {}, 0, 100)};  // Saturday
  const auto calendar = Calendar::utc();
  EXPECT_EQ(PG::startedBeforeSchedule(history, planGoalsWeekdays(), calendar), std::nullopt);  // four days
  history.days.push_back(planGoalsDay("2024-01-08", {}, 0, 700));
  EXPECT_EQ(PG::startedBeforeSchedule(history, planGoalsWeekdays(), calendar),
            (PG::Attainment{2, 5, {"2024-01-01", "2024-01-02", "2024-01-03", "2024-01-04", "2024-01-08"}}));
}

}  // namespace
}  // namespace orlune
