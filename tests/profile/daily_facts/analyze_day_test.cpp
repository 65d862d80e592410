#include <gtest/gtest.h>

#include "profile/daily_facts/you_profile_analytics.h"

namespace orlune::YouProfileAnalytics {
namespace {

constexpr std::int64_t kDayMinute = 60'000;
constexpr std::int64_t kDayHour = 3'600'000;
constexpr std::int64_t kDayBase = 1'000 * kDayHour;  // the window's start

std::int64_t dayAt(int hour, int minute = 0) { return kDayBase + hour * kDayHour + minute * kDayMinute; }

Activity dayActivity(std::int64_t start, std::int64_t end, std::optional<std::string> site = std::nullopt) {
  Activity a;
  a.interval = {start, end};
  a.mode = ActivityMode::output;
  a.streamID = 4;
  a.browserSiteKey = std::move(site);
  return a;
}

DayInput workday() {
  DayInput input;
  input.schedule = {{dayAt(9), dayAt(12)}, {dayAt(13), dayAt(17)}};
  input.meetings = {{dayAt(10), dayAt(11)}};
  input.activities = {dayActivity(dayAt(9), dayAt(10), "a.example"),
                      dayActivity(dayAt(11), dayAt(12), "b.example"), dayActivity(dayAt(18), dayAt(19))};
  input.windowStart = dayAt(0);
  input.windowEnd = dayAt(24);
  return input;
}

void expectNoCoveredFigures(const Result& r, const char* name) {
  EXPECT_FALSE(r.coveredMs) << name;
  EXPECT_FALSE(r.meetingFreeMs) << name;
  EXPECT_FALSE(r.activeMeetingFreeMs) << name;
  EXPECT_FALSE(r.meetingMs) << name;
}

TEST(YouProfileAnalyzeDay, OutcomesCarryTheFieldsOfTheirState) {
  // Not assessable, with or without a discontinuity: unavailable.
  for (const bool discontinuity : {false, true}) {
    auto input = workday();
    input.available = false;
    input.civilTimeDiscontinuity = discontinuity;
    const auto r = analyzeDay(input);
    EXPECT_EQ(r.coverageState, CoverageState::unavailable);
    EXPECT_FALSE(r.expectedMs);
    EXPECT_FALSE(r.recordedMs);
    EXPECT_FALSE(r.workModes);
    EXPECT_FALSE(r.offSchedule);
    expectNoCoveredFigures(r, "unavailable");
    EXPECT_EQ(r.meetingPlacement.count, 1);
    EXPECT_EQ(r.browserFragmentation.overall.activeMs, 2 * kDayHour);  // all activities, unclipped
    EXPECT_EQ(r.browserFragmentation.otherFree, BrowserFragmentationArmSummary{});
    EXPECT_EQ(r.meetingRecovery, RecoverySummary{});
  }
  {
    auto input = workday();
    input.civilTimeDiscontinuity = true;
    const auto r = analyzeDay(input);
    EXPECT_EQ(r.coverageState, CoverageState::civilTimeDiscontinuity);
    EXPECT_FALSE(r.expectedMs);
    EXPECT_FALSE(r.focusSupport);
  }
  // Nothing recorded: the whole window unobserved.
  {
    auto input = workday();
    input.unobserved = {{dayAt(0), dayAt(24)}};
    const auto r = analyzeDay(input);
    EXPECT_EQ(r.coverageState, CoverageState::noCoverage);
    EXPECT_EQ(r.expectedMs, 7 * kDayHour);
    EXPECT_EQ(r.recordedMs, 0);
    EXPECT_EQ(r.activeRecordedMs, 0);
    EXPECT_TRUE(r.offSchedule);
    EXPECT_FALSE(r.workModes);
    expectNoCoveredFigures(r, "nothing recorded");
    EXPECT_EQ(r.meetingPlacement.count, 1);  // every meeting of the day, recorded or not
    EXPECT_EQ(r.meetingPlacement.durationMs, kDayHour);
  }
  // Scheduled time, recorded time, none of it inside the schedule.
  {
    auto input = workday();
    input.unobserved = {{dayAt(9), dayAt(17)}};
    const auto r = analyzeDay(input);
    EXPECT_EQ(r.coverageState, CoverageState::noCoverage);
    EXPECT_EQ(r.expectedMs, 7 * kDayHour);
    EXPECT_EQ(r.recordedMs, 16 * kDayHour);
    EXPECT_EQ(r.activeRecordedMs, kDayHour);
    expectNoCoveredFigures(r, "schedule unrecorded");
    ASSERT_TRUE(r.workModes);
    EXPECT_EQ(r.workModes->outputMs, kDayHour);
    ASSERT_TRUE(r.streamSupport);
    EXPECT_EQ(r.streamSupport->sustainedCount, 1);
    EXPECT_EQ(r.meetingPlacement.count, 0);  // its meeting was not recorded
  }
  // One minute short of the schedule is partial: no tolerance.
  {
    auto input = workday();
    input.unobserved = {{dayAt(16, 59), dayAt(17)}};
    const auto r = analyzeDay(input);
    EXPECT_EQ(r.coverageState, CoverageState::partial);
    EXPECT_EQ(r.coveredMs, 7 * kDayHour - kDayMinute);
  }
  // Fully recorded.
  {
    const auto r = analyzeDay(workday());
    EXPECT_EQ(r.coverageState, CoverageState::covered);
    EXPECT_EQ(r.expectedMs, 7 * kDayHour);
    EXPECT_EQ(r.coveredMs, 7 * kDayHour);
    EXPECT_EQ(r.meetingMs, kDayHour);
    EXPECT_EQ(r.meetingFreeMs, 6 * kDayHour);
    EXPECT_EQ(r.activeMeetingFreeMs, 2 * kDayHour);
    EXPECT_EQ(r.recordedMs, 24 * kDayHour);
    EXPECT_EQ(r.activeRecordedMs, 3 * kDayHour);
    EXPECT_EQ(r.streamSupport, (StreamSummary{1, 3, kDayHour}));
    EXPECT_EQ(r.offSchedule, (OffScheduleSummary{0, kDayHour, 0, 1}));
    EXPECT_EQ(r.meetingRecovery, (RecoverySummary{1, 1, 0, 0}));
    // Without a calendar the focus runs fall in the half hours from the window start.
    ASSERT_TRUE(r.focusSupport);
    EXPECT_EQ(r.focusSupport->millisecondsByHalfHour[18], 30 * kDayMinute);
    EXPECT_EQ(r.focusSupport->millisecondsByHalfHour[20], 0);
    EXPECT_EQ(r.meetingPlacement.millisecondsByHalfHour[20], 30 * kDayMinute);
  }
  // Nothing scheduled, something recorded: covered with zeros.
  {
    auto input = workday();
    input.schedule.clear();
    const auto r = analyzeDay(input);
    EXPECT_EQ(r.coverageState, CoverageState::covered);
    for (const auto& v : {r.expectedMs, r.coveredMs, r.meetingFreeMs, r.activeMeetingFreeMs, r.meetingMs}) {
      EXPECT_EQ(v, 0);
    }
  }
}

TEST(YouProfileAnalyzeDay, CoveredFiguresHoldTheirInvariantsOnVariedDays) {
  // A small deterministic generator: schedules, gaps, meetings and
  // activities placed anywhere in and around the window, reversed and
  // empty intervals included.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  const auto next = [&](std::int64_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::int64_t>((state >> 33) % static_cast<std::uint64_t>(bound));
  };
  const auto someIntervals = [&](int most) {
    Intervals out;
    const int n = static_cast<int>(next(most + 1));
    for (int i = 0; i < n; ++i) {
      const std::int64_t s = dayAt(-2) + next(28 * kDayHour);
      out.push_back({s, s + next(4 * kDayHour) - kDayHour / 4});
    }
    return out;
  };
  int checked = 0;
  for (int round = 0; round < 400; ++round) {
    DayInput input;
    input.schedule = someIntervals(3);
    input.unobserved = someIntervals(3);
    input.meetings = someIntervals(4);
    for (const auto& i : someIntervals(12))
      input.activities.push_back(dayActivity(i.start, i.end, "x.example"));
    input.windowStart = dayAt(0);
    input.windowEnd = dayAt(24);
    const auto r = analyzeDay(input);
    if (r.coverageState != CoverageState::covered && r.coverageState != CoverageState::partial) {
      expectNoCoveredFigures(r, "not covered");
      continue;
    }
    ++checked;
    ASSERT_TRUE(r.expectedMs && r.coveredMs && r.meetingFreeMs && r.activeMeetingFreeMs && r.meetingMs);
    EXPECT_LE(0, *r.activeMeetingFreeMs);
    EXPECT_LE(*r.activeMeetingFreeMs, *r.meetingFreeMs);
    EXPECT_LE(*r.meetingFreeMs, *r.coveredMs);
    EXPECT_LE(*r.coveredMs, *r.expectedMs);
    EXPECT_EQ(*r.meetingFreeMs + *r.meetingMs, *r.coveredMs);
    EXPECT_LE(*r.activeRecordedMs, *r.recordedMs);
    EXPECT_EQ(r.meetingRecovery.censoredCount,
              r.meetingRecovery.eligibleCount - r.meetingRecovery.recoveredCount);
  }
  EXPECT_GT(checked, 50);
}

TEST(YouProfileAnalyzeDay, AMeetingSplitsFreeTimeAndActivityBeforeTheWindowIsClipped) {
  DayInput input;
  input.meetings = {{dayAt(10), dayAt(10, 30)}};
  input.activities = {dayActivity(dayAt(-1), dayAt(0, 10)), dayActivity(dayAt(9, 50), dayAt(10)),
                      dayActivity(dayAt(10, 30), dayAt(10, 40))};
  input.windowStart = dayAt(0);
  input.windowEnd = dayAt(24);
  const auto r = analyzeDay(input);
  EXPECT_EQ(r.streamSupport->sustainedCount, 0);  // 10 + 10 minutes across the meeting are no run
  EXPECT_EQ(r.workModes->outputMs, 30 * kDayMinute);
  EXPECT_EQ(r.offSchedule->afterScheduleMs, 90 * kDayMinute);  // the early block enters whole
}

}  // namespace
}  // namespace orlune::YouProfileAnalytics
