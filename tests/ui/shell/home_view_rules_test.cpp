#include "ui/shell/home_view_rules.h"

#include <gtest/gtest.h>

#include "base/calendar.h"

namespace orlune {
namespace {

// 2024-03-08 23:59:30 and 2024-03-09 00:00:30 in New York.
constexpr std::int64_t kBeforeMidnight = 1'709'960'370'000;
constexpr std::int64_t kAfterMidnight = 1'709'960'430'000;

TEST(HomeViewRulesTest, SettingsTogglesBackToWhereItWasOpenedFrom) {
  const HistorySelection day = HistorySelection::dayPage("2024-03-05");
  EXPECT_EQ(toggledSettingsSelection(day, HistorySelection::streams()), HistorySelection::settings());
  EXPECT_EQ(toggledSettingsSelection(HistorySelection::settings(), day), day);
  EXPECT_EQ(HomeViewMetrics::shellMinimumWidth, 600);
}

TEST(HomeViewRulesTest, MidnightMovesTodaysDayPageAndTheYouBoundary) {
  const Calendar zone = *Calendar::inZone("America/New_York");
  const std::string yesterday = "2024-03-08";
  const std::string today = "2024-03-09";
  struct Row {
    const char* what;
    std::int64_t tick;
    HistorySelection current;
    YouBoundaryState you;
    DayRollover expected;
  };
  const YouBoundaryState quiet{};
  const Row rows[] = {
      {"same day: nothing moves", kBeforeMidnight, HistorySelection::dayPage(yesterday), quiet, {yesterday}},
      {"today's page follows",
       kAfterMidnight,
       HistorySelection::dayPage(yesterday),
       quiet,
       {today, HistorySelection::dayPage(today), std::nullopt}},
      {"an earlier day stays", kAfterMidnight, HistorySelection::dayPage("2024-03-01"), quiet, {today}},
      {"another page stays", kAfterMidnight, HistorySelection::streams(), quiet, {today}},
      {"You moves its boundary",
       kAfterMidnight,
       HistorySelection::week(yesterday),
       {true, today, yesterday},
       {today, std::nullopt, today}},
      {"You already there", kAfterMidnight, HistorySelection::week(yesterday), {true, today, today}, {today}},
      {"You not observing",
       kAfterMidnight,
       HistorySelection::week(yesterday),
       {false, today, yesterday},
       {today}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(dayRollover(row.tick, zone, yesterday, row.current, row.you), row.expected) << row.what;
  }
}

}  // namespace
}  // namespace orlune
