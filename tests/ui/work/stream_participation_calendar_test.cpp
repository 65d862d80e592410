#include "ui/work/stream_participation_calendar.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

using Run = HistoryRecurringRunPosition;

// The run of a day in the built months, "none" when not observed, "-" when
// the day is not in any month built.
std::string runOf(const std::vector<HistoryRecurringCalendarMonth>& months, const std::string& key) {
  for (const auto& month : months) {
    for (const auto& week : month.weeks) {
      for (const auto& cell : week.days) {
        if (!cell || cell->day != key) continue;
        if (!cell->run) return "none";
        switch (*cell->run) {
          case Run::single:
            return "single";
          case Run::start:
            return "start";
          case Run::middle:
            return "middle";
          case Run::end:
            return "end";
        }
      }
    }
  }
  return "-";
}

// (row, column) of a day in a month.
std::pair<int, int> cellOf(const HistoryRecurringCalendarMonth& month, const std::string& key) {
  for (std::size_t r = 0; r < month.weeks.size(); ++r) {
    for (std::size_t c = 0; c < 7; ++c) {
      if (month.weeks[r].days[c] && month.weeks[r].days[c]->day == key) return {int(r), int(c)};
    }
  }
  return {-1, -1};
}

TEST(StreamParticipationCalendarTest, DayKeysParseOnlyAsRealDays) {
  struct Case {
    std::string key;
    std::optional<std::string> canonical;
  };
  const std::vector<Case> cases = {
      {"2026-09-05", "2026-09-05"},    {"2026-9-5", "2026-09-05"},
      {"2026--09-05", "2026-09-05"},   {"2026-x-09-05", "2026-09-05"},
      {"2026-02-29", std::nullopt},    {"2024-02-29", "2024-02-29"},
      {"2026-13-01", std::nullopt},    {"2026-09", std::nullopt},
      {"2026-09-05-01", std::nullopt}, {"", std::nullopt},
      {"garbage", std::nullopt},       {"99999999999999999999-01-01", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto date = recurringDate(c.key);
    EXPECT_EQ(date ? std::optional(recurringDayKey(*date)) : std::nullopt, c.canonical) << c.key;
  }
  EXPECT_EQ(recurringWeekday(*recurringDate("2026-09-05")), 7);  // Saturday
  EXPECT_EQ(recurringWeekday(*recurringDate("2026-09-06")), 1);  // Sunday
  EXPECT_EQ(recurringDayKey(recurringAddingMonths(*recurringDate("2026-01-31"), 1)), "2026-02-28");
  EXPECT_EQ(recurringInclusiveDays(*recurringDate("2026-09-01"), *recurringDate("2026-09-30")), 30);
  EXPECT_FALSE(recurringInclusiveDays(*recurringDate("2026-09-02"), *recurringDate("2026-09-01")));
}

TEST(StreamParticipationCalendarTest, RunsJoinAcrossRowsAndMonths) {
  struct Case {
    std::vector<std::string> days;
    std::vector<std::pair<std::string, std::string>> runs;
  };
  const std::vector<Case> cases = {
      {{"2026-09-05", "2026-09-06"}, {{"2026-09-05", "start"}, {"2026-09-06", "end"}}},
      {{"2026-09-30", "2026-10-01"}, {{"2026-09-30", "start"}, {"2026-10-01", "end"}}},
      {{"2026-09-01", "2026-09-03"},
       {{"2026-09-01", "single"}, {"2026-09-02", "none"}, {"2026-09-03", "single"}}},
      {{"2026-09-04", "2026-09-05", "2026-09-06", "2026-09-07"},
       {{"2026-09-04", "start"}, {"2026-09-05", "middle"}, {"2026-09-06", "middle"}, {"2026-09-07", "end"}}},
      {{"2026-09-15", "2026-09-15", "2026-09-15"}, {{"2026-09-15", "single"}}},
  };
  for (const Case& c : cases) {
    const auto months = recurringCalendarMonths(c.days, {}, 12);
    for (const auto& [key, run] : c.runs) EXPECT_EQ(runOf(months, key), run) << key;
  }
  // Saturday ends a row, Sunday starts the next.
  const auto months = recurringCalendarMonths({"2026-09-05", "2026-09-06"}, {}, 12);
  ASSERT_EQ(months.size(), 1u);
  EXPECT_EQ(cellOf(months[0], "2026-09-05"), std::make_pair(0, 6));
  EXPECT_EQ(cellOf(months[0], "2026-09-06"), std::make_pair(1, 0));
  // September and October each get a row of their own for the shared week.
  const auto split = recurringCalendarMonths({"2026-09-30", "2026-10-01"}, {}, 12);
  ASSERT_EQ(split.size(), 2u);
  EXPECT_EQ(split[0].id, "2026-09");
  EXPECT_EQ(split[0].label, "SEP");
  EXPECT_EQ(split[0].weeks.size(), 1u);
  EXPECT_EQ(split[0].weeks[0].id, "2026-09-4");
  EXPECT_EQ(cellOf(split[0], "2026-09-30"), std::make_pair(0, 3));
  EXPECT_FALSE(split[0].weeks[0].days[4]);
  EXPECT_EQ(split[1].label, "OCT");
  EXPECT_EQ(cellOf(split[1], "2026-10-01"), std::make_pair(0, 4));
  EXPECT_FALSE(split[1].weeks[0].days[0]);
}

TEST(StreamParticipationCalendarTest, MonthsAreTrimmedToTheRowsAroundTheObservedDays) {
  // The 20th of September 2026 is a Sunday: the rows before it are not built.
  const auto months = recurringCalendarMonths({"2026-09-20", "2026-09-21"}, {"2026-09-21"}, 12);
  ASSERT_EQ(months.size(), 1u);
  ASSERT_EQ(months[0].weeks.size(), 1u);
  EXPECT_EQ(months[0].weeks[0].days[0]->day, "2026-09-20");
  EXPECT_EQ(months[0].weeks[0].days[0]->label, "20");
  EXPECT_FALSE(months[0].weeks[0].days[0]->inPeriod);
  EXPECT_TRUE(months[0].weeks[0].days[1]->inPeriod);
  EXPECT_FALSE(months[0].weeks[0].days[2]->run);  // a plain day of the row

  // Fourteen months: the twelve latest, the first of them whole.
  std::vector<std::string> days;
  for (int m = 1; m <= 12; ++m)
    days.push_back("2025-" + std::string(m < 10 ? "0" : "") + std::to_string(m) + "-15");
  days.push_back("2026-01-15");
  days.push_back("2026-02-15");
  EXPECT_EQ(recurringMonthCount(days), 14);
  const auto latest = recurringCalendarMonths(days, {}, 12);
  ASSERT_EQ(latest.size(), 12u);
  EXPECT_EQ(latest.front().id, "2025-03");
  EXPECT_EQ(latest.back().id, "2026-02");
  EXPECT_EQ(latest.front().weeks.front().days[6]->label, "1");  // March 1, 2025 was a Saturday
  EXPECT_EQ(recurringMonthCount({"2026-01-05", "2026-03-02"}), 3);
  EXPECT_EQ(recurringMonthCount({}), 0);
}

TEST(StreamParticipationCalendarTest, ABadKeyIsDroppedInsteadOfBlankingTheCalendar) {
  const std::vector<std::string> days = {"0000-bad", "2026-09-01", "2026-09-02", "zzzz"};
  EXPECT_EQ(recurringCalendarMonths(days, {}, 12).size(), 1u);
  EXPECT_EQ(recurringMonthCount(days), 1);
  EXPECT_EQ(streamRecurrenceSentence(days, false),
            "You've spent time on this stream during 2 of the last 2 days");
  EXPECT_TRUE(recurringCalendarMonths({"nope"}, {}, 12).empty());
}

TEST(StreamParticipationCalendarTest, SentencesAndSpokenLabels) {
  struct Case {
    std::vector<std::string> days;
    std::vector<std::string> period;
    bool stopped;
    std::optional<std::string> sentence;
    std::string label;
  };
  const std::vector<Case> cases = {
      {{"2026-09-15"},
       {"2026-09-15"},
       false,
       std::nullopt,
       "Seen only on Sep 15, 2026, in the selected period."},
      {{"2026-09-15", "2026-09-15"},
       {},
       true,
       std::nullopt,
       "Seen only on Sep 15, 2026, before the selected period."},
      {{"2026-09-05", "2026-09-06"},
       {"2026-09-06"},
       false,
       "You've spent time on this stream during 2 of the last 2 days",
       "You've spent time on this stream during 2 of the last 2 days. 1 of them is in the selected period."},
      {{"2026-09-01", "2026-09-10", "2026-09-30"},
       {},
       false,
       "You've spent time on this stream during 3 of the last 30 days",
       "You've spent time on this stream during 3 of the last 30 days. 0 of them are in the selected "
       "period."},
      // Keys out of order and repeated count once each, over the span
      // from the first day to the last.
      {{"2026-09-30", "2026-09-01", "2026-09-10", "2026-09-01"},
       {"2026-09-10", "2026-09-10"},
       false,
       "You've spent time on this stream during 3 of the last 30 days",
       "You've spent time on this stream during 3 of the last 30 days. 1 of them is in the selected period."},
      {{"2026-01-01", "2026-09-01"},
       {"2026-01-01", "2026-09-01", "2026-09-02"},
       true,
       "You spent 2 days on this stream",
       "You spent 2 days on this stream. 2 of them are in the selected period."},
      {{}, {}, false, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(streamRecurrenceSentence(c.days, c.stopped), c.sentence);
    EXPECT_EQ(recurringCalendarAccessibilityLabel(c.days, c.period, c.stopped), c.label);
  }
  EXPECT_EQ(recurringHiddenMonthsText(1), "+1 earlier month");
  EXPECT_EQ(recurringHiddenMonthsText(3), "+3 earlier months");
}

TEST(StreamParticipationCalendarTest, TheLatestMonthsThatFitAreShownWithTheMarkerOfTheRest) {
  const auto marker = [](int) { return 60.0; };
  const double w = 126;
  struct Case {
    std::optional<double> width;
    int total;
    int built;
    int visible;
    int hidden;
  };
  const double five = 5 * w + 4 * 12 + 12 + 60;
  const std::vector<Case> cases = {
      {1000, 1, 1, 1, 0},
      {std::numeric_limits<double>::infinity(), 14, 12, 12, 2},
      {five, 14, 12, 5, 9},
      {five - 1, 14, 12, 4, 10},
      {50, 14, 12, 1, 13},
      {50, 1, 1, 1, 0},
      {std::nullopt, 14, 12, 1, 13},
      {1000, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto fit = recurringCalendarFit(c.width, c.total, c.built, w, marker);
    EXPECT_EQ(fit.visibleMonths, c.visible);
    EXPECT_EQ(fit.hiddenMonths, c.hidden);
  }
}

}  // namespace
}  // namespace orlune
