#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "database/days/duration_labels.h"
#include "model/work/work_continuity.h"
#include "model/work/work_test_blocks.h"
#include "ui/worksummary/work_summary_continuity.h"
#include "ui/worksummary/work_summary_day_figures.h"
#include "ui/worksummary/work_summary_switches.h"

namespace orlune {
namespace {

using namespace WorkSummaryPresentation;
using work_test::kHour;
using work_test::kMinute;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

WorkGlobalDay day(std::string key, std::int64_t totalMs, bool pruned = false) {
  WorkGlobalDay d;
  d.day = std::move(key);
  d.totalMs = totalMs;
  d.hourDetailUnavailable = pruned;
  return d;
}

// "2024-03-01" … for day n of March.
std::string march(int n) { return n < 10 ? "2024-03-0" + std::to_string(n) : "2024-03-" + std::to_string(n); }

// A period of `count` March days with an hour each, given newest first so
// that the charts must sort them.
WorkGlobalMetrics marchDays(int count) {
  WorkGlobalMetrics m;
  for (int n = count; n >= 1; --n) m.daily.push_back(day(march(n), kHour));
  return m;
}

TEST(WorkSummaryDayFiguresTest, TypicalDayIsTheMedianRoundedAwayFromZero) {
  struct Case {
    std::vector<std::int64_t> values;
    std::optional<std::int64_t> typical;
  };
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{7}, 7},
      {{5, 1, 9}, 5},
      {{3, 1, 2}, 2},
      {{10, 20}, 15},
      {{10, 21}, 16},
      {{1, 2}, 2},
      {{0, 0, 5, 9}, 3},
      {{3, 8, 5, 4}, 5},
      {{-3, -2}, -3},  // halves away from zero on the negative side too
      {{20 * kMinute, 45 * kMinute}, 1'950'000},
      // The two middle values summed overflow 64 bits; the mean does not.
      {{kMax, kMax}, kMax},
      {{kMax - 1, kMax}, kMax},
      {{kMin, kMin}, kMin},
      {{kMin, kMax}, -1},  // −0.5 rounds away from zero
      {{kMin + 1, kMin}, kMin},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typicalDayValue(c.values), c.typical) << ::testing::PrintToString(c.values);
  }
}

TEST(WorkSummaryDayFiguresTest, MeasuredDaysKeepTimedDaysWithDetailInOrder) {
  WorkGlobalMetrics m;
  m.daily = {day("2024-03-06", kHour), day("2024-03-04", 0), day("2024-03-05", kHour, true),
             day("2024-03-03", 1), day("2024-03-07", -5)};
  EXPECT_EQ(measuredDayKeys(m), (std::vector<std::string>{"2024-03-06", "2024-03-03"}));
  EXPECT_TRUE(measuredDayKeys(WorkGlobalMetrics{}).empty());
}

TEST(WorkSummaryDayFiguresTest, BarLabelsHeightsAndWindows) {
  const std::vector<std::tuple<std::string, std::string, std::string>> labels = {
      {"2025-03-07", "2025-03-07", "Today"},
      {"2025-03-07", "2025-03-08", "7"},
      {"2025-03-10", "2025-03-08", "10"},
      {"2025-03-31", "", "31"},
      {"2025-03-x1", "", "0"},
      {"", "x", "0"},
      {"7", "", "7"},
      {"2025-03--", "", "0"}};
  for (const auto& [key, today, label] : labels) EXPECT_EQ(dayBarLabel(key, today), label) << key;

  const std::vector<std::pair<double, std::optional<double>>> heights = {
      {0.01, 3.0}, {1.0, 56.0}, {0.5, 28.0}, {0.0, std::nullopt}, {-0.2, std::nullopt}, {1.5, 84.0}};
  for (const auto& [fraction, height] : heights) EXPECT_EQ(dayBarHeight(fraction), height) << fraction;
  // The bar row grows with the text while the full bar stays 56.
  EXPECT_EQ(dayBarRowHeight(1.0), 70.0);
  EXPECT_EQ(dayBarRowHeight(2.0), 84.0);

  const DayWindow thirty = latestDayWindow(marchDays(30).daily);
  ASSERT_EQ(thirty.days.size(), 10u);
  EXPECT_EQ(thirty.totalCount, 30);
  EXPECT_EQ(thirty.days.front().day, "2024-03-21");
  EXPECT_EQ(thirty.days.back().day, "2024-03-30");
  EXPECT_EQ(dayWindowCaption(thirty), "Latest 10 of 30 days");
  const DayWindow seven = latestDayWindow(marchDays(7).daily);
  EXPECT_EQ(seven.days.size(), 7u);
  EXPECT_EQ(seven.days.front().day, "2024-03-01");
  EXPECT_EQ(dayWindowCaption(seven), std::nullopt);
  EXPECT_EQ(latestDayWindow({}), DayWindow{});
}

TEST(WorkSummaryContinuityTest, DrawnDaysTakeTheTableOrNothingForPrunedDays) {
  WorkGlobalMetrics m = marchDays(12);
  m.daily[0].hourDetailUnavailable = true;  // March 12: pruned, no entry
  m.daily[1].hourDetailUnavailable = true;  // March 11: pruned, still has an entry
  m.continuity.runMsByDay = {{march(11), 30 * kMinute}, {march(10), 60 * kMinute}, {march(5), 90 * kMinute}};
  const ContinuityDays runs = continuityDays(ContinuityMeasure::runs, m);
  EXPECT_EQ(runs.window.totalCount, 12);
  ASSERT_EQ(runs.days.size(), 10u);
  EXPECT_EQ(runs.days[0], (ContinuityDay{march(3), 0, 0}));
  EXPECT_EQ(runs.days[2], (ContinuityDay{march(5), 90 * kMinute, 1.0}));
  EXPECT_EQ(runs.days[7], (ContinuityDay{march(10), 60 * kMinute, 60.0 / 90.0}));
  EXPECT_EQ(runs.days[8], (ContinuityDay{march(11), 30 * kMinute, 30.0 / 90.0}));
  EXPECT_EQ(runs.days[9], (ContinuityDay{march(12), std::nullopt, 0}));
  // The sessions table is apart: no session anywhere.
  const ContinuityDays sessions = continuityDays(ContinuityMeasure::sessions, m);
  EXPECT_TRUE(continuityChartIsEmpty(sessions.days));
  EXPECT_FALSE(continuityChartIsEmpty(runs.days));

  const std::vector<DayBar> bars = continuityBars(ContinuityMeasure::runs, runs.days);
  EXPECT_EQ(bars[2], (DayBar{march(5), "2h", 1.0, "Mar 5, 2024: 1h 30m in unbroken runs"}));
  EXPECT_EQ(bars[9], (DayBar{march(12), "\u2013", 0, "Mar 12, 2024: no detail kept"}));
  EXPECT_EQ(continuityBars(ContinuityMeasure::sessions, sessions.days)[0].accessibilityLabel,
            "Mar 3, 2024: 0m in focus sessions");

  // Emptiness: zeros and days without detail are empty, any time is not.
  using Days = std::vector<ContinuityDay>;
  EXPECT_TRUE(continuityChartIsEmpty(Days{}));
  EXPECT_TRUE(continuityChartIsEmpty(Days{{"a", 0, 0}, {"b", std::nullopt, 0}}));
  EXPECT_FALSE(continuityChartIsEmpty(Days{{"a", 0, 0}, {"b", 1, 1}}));
}

TEST(WorkSummaryContinuityTest, BarValuesAreCoarseMinutesOrHours) {
  const std::vector<std::pair<std::optional<std::int64_t>, std::string>> cases = {
      {std::nullopt, "\u2013"},
      {0, "0m"},
      {-4, "0m"},
      {1, "1m"},
      {20'000, "1m"},
      {29'999, "1m"},
      {90'000, "2m"},
      {45 * kMinute, "45m"},
      {59 * kMinute + 29'999, "59m"},
      {59 * kMinute + 30'000, "1h"},
      {65 * kMinute, "1h"},
      {89 * kMinute, "1h"},
      {90 * kMinute, "2h"},
      {149 * kMinute, "2h"},
      {150 * kMinute, "3h"},
      // The longest span still rounds to whole hours without overflow.
      {kMax, compactMinutesText(153'722'867'280'900)},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(continuityBarValue(ms), text) << ms.value_or(-1);
  // A screen reader hears the finer duration.
  EXPECT_EQ(continuityBarAccessibilityLabel(ContinuityMeasure::runs, "2024-03-05", 65 * kMinute),
            "Mar 5, 2024: 1h 5m in unbroken runs");
}

TEST(WorkSummaryContinuityTest, TypicalDayFactsAndTexts) {
  WorkGlobalMetrics m;
  m.daily = {day("2024-03-04", kHour), day("2024-03-05", kHour), day("2024-03-06", 0),
             day("2024-03-07", kHour, true)};
  m.continuity.runMsByDay = {{"2024-03-04", 20 * kMinute},
                             {"2024-03-05", 45 * kMinute},
                             {"2024-03-06", 3 * kHour},
                             {"2024-03-07", 3 * kHour}};
  EXPECT_EQ(typicalContinuityMs(ContinuityMeasure::runs, m), 1'950'000);
  EXPECT_EQ(typicalContinuityText(ContinuityMeasure::runs, m), "33m");
  // Measured days without sessions count as 0; runs are never added in.
  EXPECT_EQ(typicalContinuityText(ContinuityMeasure::sessions, m), "0m");
  EXPECT_EQ(typicalContinuityText(ContinuityMeasure::runs, WorkGlobalMetrics{}), "\u2014");

  struct FactCase {
    ContinuityMeasure measure;
    WorkContinuity continuity;
    std::vector<std::string> facts;
  };
  WorkContinuity oneSession;
  oneSession.sessionCount = 1;
  oneSession.longestSessionActiveMs = 40 * kMinute;
  oneSession.streamSessionCount = 1;
  WorkContinuity many;
  many.runCount = 4;
  many.longestRunMs = 65 * kMinute;
  many.sessionCount = 3;
  many.longestSessionActiveMs = 2 * kHour;
  many.streamSessionCount = 1;
  many.appOrSiteSessionCount = 2;
  WorkContinuity oneRun;
  oneRun.runCount = 1;
  oneRun.longestRunMs = 16 * kMinute;
  const std::vector<FactCase> facts = {
      {ContinuityMeasure::runs, WorkContinuity{}, {"No unbroken runs in this period"}},
      {ContinuityMeasure::sessions, WorkContinuity{}, {"No focus sessions in this period"}},
      {ContinuityMeasure::sessions,
       oneSession,
       {"1 session in this period \u00B7 longest 40m", "1 on a project \u00B7 0 on an app or website"}},
      {ContinuityMeasure::runs, oneSession, {"No unbroken runs in this period"}},
      {ContinuityMeasure::runs, oneRun, {"1 run in this period \u00B7 longest 16m"}},
      {ContinuityMeasure::runs, many, {"4 runs in this period \u00B7 longest 1h 5m"}},
      {ContinuityMeasure::sessions,
       many,
       {"3 sessions in this period \u00B7 longest 2h", "1 on a project \u00B7 2 on an app or website"}},
  };
  for (const FactCase& c : facts) EXPECT_EQ(continuityFacts(c.measure, c.continuity), c.facts);

  struct TextCase {
    ContinuityMeasure measure;
    std::string title, empty, unit, none;
  };
  const std::vector<TextCase> texts = {
      {ContinuityMeasure::runs, "Unbroken time by day", "No unbroken runs on these days.", "in unbroken runs",
       "No unbroken runs in this period"},
      {ContinuityMeasure::sessions, "Focus time by day", "No focus sessions on these days.",
       "in focus sessions", "No focus sessions in this period"}};
  for (const TextCase& c : texts) {
    EXPECT_EQ(continuityChartTitle(c.measure), c.title);
    EXPECT_EQ(continuityEmptyLabel(c.measure), c.empty);
    EXPECT_EQ(continuityUnit(c.measure), c.unit);
    EXPECT_EQ(continuityNoneText(c.measure), c.none);
  }
  EXPECT_EQ(continuityExplainer(ContinuityMeasure::runs),
            "Half your days had more unbroken time than this, and half had less. An unbroken run is 15m or "
            "more in one app or website without switching away. A pause over 90s ends it.");
  EXPECT_EQ(continuityExplainer(ContinuityMeasure::sessions),
            "Half your days had more focus time than this, and half had less. A focus session is 15m or more "
            "spent mostly on one project, app, or website. Quick detours and pauses under 3m don\u2019t end "
            "it.");
}

// The explainers state the thresholds the read model measures with: a run
// or session of exactly the stated length counts and one a millisecond
// shorter does not; a pause of the stated length keeps a run going.
TEST(WorkSummaryContinuityTest, ExplainerThresholdsAreTheReadModels) {
  using work_test::block;
  using work_test::kMarch4;
  const StreamOwnershipSnapshot owned = work_test::ownership({});
  struct Case {
    const char* name;
    std::vector<Block> blocks;
    int runs, sessions;
  };
  const std::int64_t t = kMarch4 + 9 * kHour;
  const std::int64_t half = kRunMinimumMs / 2;
  const std::vector<Case> cases = {
      {"stated run length", {block({.id = 1, .start = t, .end = t + kRunMinimumMs})}, 1, 1},
      {"just under", {block({.id = 1, .start = t, .end = t + kRunMinimumMs - 1})}, 0, 0},
      {"stated pause",
       {block({.id = 1, .start = t, .end = t + half}),
        block(
            {.id = 2, .start = t + half + kRunMaximumPauseMs, .end = t + half + kRunMaximumPauseMs + half})},
       1,
       1},
      {"pause over the stated one",
       {block({.id = 1, .start = t, .end = t + half}),
        block({.id = 2,
               .start = t + half + kRunMaximumPauseMs + 1,
               .end = t + half + kRunMaximumPauseMs + 1 + half})},
       0,
       1},
      {"session detour over the stated gap",
       {block({.id = 1, .start = t, .end = t + half}),
        block({.id = 2,
               .start = t + half + kSessionMaximumGapMs + 1,
               .end = t + half + kSessionMaximumGapMs + 1 + half})},
       0,
       0},
  };
  for (const Case& c : cases) {
    const WorkContinuity continuity = WorkContinuity::measure(c.blocks, owned, work_test::utc());
    EXPECT_EQ(continuity.runCount, c.runs) << c.name;
    EXPECT_EQ(continuity.sessionCount, c.sessions) << c.name;
  }
  EXPECT_EQ(kSessionMinimumMs, 15 * kMinute);
}

TEST(WorkSummarySwitchesTest, SwitchDaysBarsAndEmptiness) {
  WorkGlobalMetrics m = marchDays(30);
  m.daily[0].hourDetailUnavailable = true;  // March 30: pruned, no count
  m.daily[1].hourDetailUnavailable = true;  // March 29: pruned, counted
  m.transitions.appSiteTransitionsByDay = {{march(29), 4}, {march(28), 1}, {march(27), 2}, {march(1), 99}};
  const SwitchDays switches = switchDays(m);
  EXPECT_EQ(switches.window.totalCount, 30);
  EXPECT_EQ(dayWindowCaption(switches.window), "Latest 10 of 30 days");
  ASSERT_EQ(switches.days.size(), 10u);
  EXPECT_EQ(switches.days[0], (SwitchDay{march(21), 0, 0}));
  EXPECT_EQ(switches.days[6], (SwitchDay{march(27), 2, 0.5}));
  EXPECT_EQ(switches.days[8], (SwitchDay{march(29), 4, 1.0}));
  EXPECT_EQ(switches.days[9], (SwitchDay{march(30), std::nullopt, 0}));
  const std::vector<DayBar> bars = switchBars(switches.days);
  EXPECT_EQ(bars[0], (DayBar{march(21), "0", 0, "Mar 21, 2024: 0 app or site changes"}));
  EXPECT_EQ(bars[7], (DayBar{march(28), "1", 0.25, "Mar 28, 2024: 1 app or site change"}));
  EXPECT_EQ(bars[9], (DayBar{march(30), "\u2013", 0, "Mar 30, 2024: no detail kept"}));
  // Plain digits, never grouped.
  EXPECT_EQ(switchBars({SwitchDay{march(2), 12345, 1}})[0].value, "12345");

  using Days = std::vector<SwitchDay>;
  struct EmptyCase {
    const char* name;
    Days days;
    bool empty;
  };
  const std::vector<EmptyCase> empties = {
      {"no day", {}, true},
      {"all zero", {{"a", 0, 0}, {"b", 0, 0}}, true},
      {"a pruned day among zeros", {{"a", 0, 0}, {"b", std::nullopt, 0}}, false},
      {"a switch", {{"a", 0, 0}, {"b", 3, 1}}, false},
  };
  for (const EmptyCase& c : empties) EXPECT_EQ(switchChartIsEmpty(c.days), c.empty) << c.name;
}

TEST(WorkSummarySwitchesTest, TypicalCountAndUnitOverEveryMeasuredDay) {
  struct Case {
    const char* name;
    std::vector<WorkGlobalDay> daily;
    std::map<std::string, int> counts;
    std::string value, unit;
  };
  const std::vector<Case> cases = {
      {"even: 4.5 rounds up",
       {day("2024-03-01", kHour), day("2024-03-02", kHour), day("2024-03-03", kHour),
        day("2024-03-04", kHour)},
       {{"2024-03-01", 3}, {"2024-03-02", 8}, {"2024-03-03", 5}, {"2024-03-04", 4}},
       "5",
       "app switches"},
      {"odd",
       {day("2024-03-01", kHour), day("2024-03-02", kHour), day("2024-03-03", kHour)},
       {{"2024-03-01", 3}, {"2024-03-02", 8}, {"2024-03-03", 5}},
       "5",
       "app switches"},
      {"a measured day without a count is 0; pruned and empty days are left out",
       {day("2024-03-01", kHour), day("2024-03-02", kHour, true), day("2024-03-03", 0),
        day("2024-03-04", kHour)},
       {{"2024-03-01", 2}, {"2024-03-02", 50}, {"2024-03-03", 50}},
       "1",
       "app switch"},
      {"no measured day", {day("2024-03-01", 0)}, {{"2024-03-01", 7}}, "\u2014", "app switches"},
      {"zero", {day("2024-03-01", kHour)}, {}, "0", "app switches"},
  };
  for (const Case& c : cases) {
    WorkGlobalMetrics m;
    m.daily = c.daily;
    m.transitions.appSiteTransitionsByDay = c.counts;
    const std::optional<std::int64_t> typical = typicalSwitchCount(m);
    EXPECT_EQ(typicalSwitchText(typical), c.value) << c.name;
    EXPECT_EQ(switchUnit(typical), c.unit) << c.name;
  }
  // Over the whole period, not only the ten days drawn.
  WorkGlobalMetrics thirty = marchDays(30);
  for (int n = 1; n <= 20; ++n) thirty.transitions.appSiteTransitionsByDay[march(n)] = 10;
  EXPECT_EQ(typicalSwitchCount(thirty), 10);
  EXPECT_EQ(transitionsHeading(), "Transitions");
  EXPECT_EQ(switchChartTitle(), "App switches by day");
  EXPECT_EQ(switchEmptyLabel(), "No app or site changes on these days.");
  EXPECT_EQ(
      switchExplainer(),
      "Half your days had more switches than this, and half had fewer. A switch is any move from one app "
      "or website to another. Changing pages on the same site, or coming back after a pause, "
      "doesn\u2019t count.");
}

}  // namespace
}  // namespace orlune
