#include "profile/claims/you_profile_record_history.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "claims_fixture.h"

namespace orlune::claims_fixture {
namespace {

YouProfileRecordHistory historyOfActiveMs(const std::vector<std::pair<std::string, std::int64_t>>& days) {
  YouProfileRecordHistory history;
  for (const auto& [key, activeMs] : days) {
    YouProfileRecordHistory::Day day;
    day.day = key;
    day.facts.activeMs = activeMs;
    history.days.push_back(day);
  }
  return history;
}

const std::set<ISOWeekday> kRecordMondayToFriday = {
    ISOWeekday::monday, ISOWeekday::tuesday, ISOWeekday::wednesday, ISOWeekday::thursday, ISOWeekday::friday};

TEST(YouProfileRecordHistoryTest, ActiveDaysRangeAndWeekCount) {
  const Calendar calendar = Calendar::utc();
  const auto idle = historyOfActiveMs({{"2024-03-04", 0}, {"2024-03-05", -5}});
  EXPECT_TRUE(YouProfileRecordHistory::activeDays(idle).empty());
  EXPECT_FALSE(YouProfileRecordHistory::activeDayRange(idle));
  EXPECT_EQ(YouProfileRecordHistory::weekCount(calendar, idle), 0);

  const auto history = historyOfActiveMs({{"2024-03-03", 0},
                                          {"2024-03-04", 5},
                                          {"2024-03-09", 0},
                                          {"2024-03-10", 1},
                                          {"2024-03-11", 7},
                                          {"2024-03-12", 0}});
  EXPECT_EQ(YouProfileRecordHistory::dayKeys(YouProfileRecordHistory::activeDays(history)),
            (std::vector<std::string>{"2024-03-04", "2024-03-10", "2024-03-11"}));
  EXPECT_EQ(YouProfileRecordHistory::activeDayRange(history), (PeriodRange{"2024-03-04", "2024-03-11"}));
  EXPECT_EQ(YouProfileRecordHistory::activeDayCount(history), 3u);
  EXPECT_EQ(YouProfileRecordHistory::activeDayCount(idle), 0u);

  // The copy-free form gives the same days: filtered into the scratch list
  // when some day is idle, the history's own list when every day is active.
  std::vector<YouProfileRecordHistory::Day> scratch;
  EXPECT_EQ(YouProfileRecordHistory::activeDays(history, scratch),
            YouProfileRecordHistory::activeDays(history));
  EXPECT_EQ(&YouProfileRecordHistory::activeDays(history, scratch), &scratch);
  EXPECT_TRUE(YouProfileRecordHistory::activeDays(idle, scratch).empty());
  const auto busy = historyOfActiveMs({{"2024-03-04", 5}, {"2024-03-05", 6}});
  std::vector<YouProfileRecordHistory::Day> unused;
  EXPECT_EQ(&YouProfileRecordHistory::activeDays(busy, unused), &busy.days);
  EXPECT_TRUE(unused.empty());

  struct WeekCase {
    std::vector<std::string> days;
    int weeks;
  };
  const std::vector<WeekCase> cases = {
      {{"2024-03-10", "2024-03-11"}, 2},             // Sunday, then Monday
      {{"2024-03-04", "2024-03-10"}, 1},             // Monday to Sunday of one week
      {{"2024-03-04", "2024-03-18"}, 2},             // first and third week
      {{"2023-12-31", "2024-01-01", "bad-key"}, 2},  // across a year; a bad key has no week
  };
  for (const auto& item : cases) {
    std::vector<std::pair<std::string, std::int64_t>> days;
    for (const auto& key : item.days) days.emplace_back(key, 1);
    EXPECT_EQ(YouProfileRecordHistory::weekCount(calendar, historyOfActiveMs(days)), item.weeks)
        << item.days[0];
  }
}

TEST(YouProfileRecordHistoryTest, WeekEquivalentsCountScheduledWeekdaysInsideThePeriod) {
  const Calendar calendar = Calendar::utc();
  struct EquivalentCase {
    std::vector<std::string> days;
    std::set<ISOWeekday> scheduled;
    double weeks;
  };
  const std::vector<EquivalentCase> cases = {
      // Tuesday 5 March to Thursday 14 March 2024: 4/5 + 4/5.
      {{"2024-03-05", "2024-03-14"}, kRecordMondayToFriday, 1.6},
      {{"2024-03-05", "2024-03-14"}, {}, 6.0 / 7 + 4.0 / 7},
      // Only Saturday and Sunday kept: the week counts 2/7, not 0.
      {{"2024-03-09", "2024-03-10"}, kRecordMondayToFriday, 2.0 / 7},
      // Every scheduled weekday kept: exactly 1 whatever else is kept.
      {{"2024-03-04", "2024-03-10"}, kRecordMondayToFriday, 1.0},
      // First and third week only; the second holds no day and counts nothing.
      {{"2024-03-04", "2024-03-20"}, kRecordMondayToFriday, 1.0 + 3.0 / 5},
      {{}, kRecordMondayToFriday, 0.0},
  };
  for (const auto& item : cases) {
    EXPECT_DOUBLE_EQ(YouProfileRecordHistory::weekEquivalents(item.days, item.scheduled, calendar),
                     item.weeks)
        << (item.days.empty() ? "none" : item.days[0]) << " scheduled " << item.scheduled.size();
  }
  EXPECT_EQ(YouProfileRecordHistory::periodWeeks({"2024-03-04", "2024-03-20"}, calendar).size(), 2u);
}

TEST(YouProfileRecordHistoryTest, WeeksFollowCalendarDaysAcrossDaylightSavingChanges) {
  const Calendar berlin = *Calendar::inZone("Europe/Berlin");
  // Sunday 31 March 2024 has 23 hours there; the week still runs Monday to Sunday.
  const std::vector<std::string> keys = {"2024-03-25", "2024-03-31", "2024-04-01", "2024-04-05"};
  EXPECT_DOUBLE_EQ(YouProfileRecordHistory::weekEquivalents(keys, kRecordMondayToFriday, berlin), 2.0);
  std::vector<std::pair<std::string, std::int64_t>> days;
  for (const auto& key : keys) days.emplace_back(key, 1);
  EXPECT_EQ(YouProfileRecordHistory::weekCount(berlin, historyOfActiveMs(days)), 2);
  EXPECT_EQ(YouProfileRecordHistory::weekdayOccurrences(keys, berlin)[ISOWeekday::sunday], 1);
  EXPECT_EQ(YouProfileRecordHistory::weekday("2024-03-31", berlin), ISOWeekday::sunday);
}

TEST(YouProfileRecordHistoryTest, WeekdayOccurrencesCountWeeksInsideThePeriod) {
  const auto occurrences =
      YouProfileRecordHistory::weekdayOccurrences({"2024-03-14", "2024-03-05"}, Calendar::utc());
  const std::map<ISOWeekday, int> expected = {{ISOWeekday::monday, 1},    {ISOWeekday::tuesday, 2},
                                              {ISOWeekday::wednesday, 2}, {ISOWeekday::thursday, 2},
                                              {ISOWeekday::friday, 1},    {ISOWeekday::saturday, 1},
                                              {ISOWeekday::sunday, 1}};
  EXPECT_EQ(occurrences, expected);
  const auto single = YouProfileRecordHistory::weekdayOccurrences({"2024-03-06"}, Calendar::utc());
  EXPECT_EQ(single, (std::map<ISOWeekday, int>{{ISOWeekday::wednesday, 1}}));  // never-kept days are absent
}

TEST(YouProfileRecordHistoryTest, MedianIsTheLowerMiddleValue) {
  EXPECT_EQ(YouProfileRecordHistory::median({4, 1, 3, 2}), 2);
  EXPECT_EQ(YouProfileRecordHistory::median({7}), 7);
  EXPECT_EQ(YouProfileRecordHistory::median({5, 1, 9}), 5);
  EXPECT_EQ(YouProfileRecordHistory::median({}), std::nullopt);
}

TEST(YouProfileRecordHistoryTest, WeekdayOfADayKey) {
  EXPECT_EQ(YouProfileRecordHistory::weekday("2024-03-10", Calendar::utc()), ISOWeekday::sunday);
  EXPECT_EQ(YouProfileRecordHistory::weekday("2024-03-11", Calendar::utc()), ISOWeekday::monday);
  EXPECT_EQ(YouProfileRecordHistory::weekday("someday", Calendar::utc()), std::nullopt);
}

}  // namespace
}  // namespace orlune::claims_fixture
