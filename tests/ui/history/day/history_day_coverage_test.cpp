#include "ui/history/day/history_day_coverage.h"

#include <gtest/gtest.h>

#include "database/days/day_key.h"

namespace orlune {
namespace {

constexpr std::int64_t kMin = 60'000;
constexpr std::int64_t kHr = 60 * kMin;

Calendar newYork() { return *Calendar::inZone("America/New_York"); }

DayEvent coverageEvent(DayEvent::Kind kind, std::int64_t start, std::int64_t end) {
  DayEvent event;
  event.kind = kind;
  event.start = start;
  event.end = end;
  return event;
}

// A day's inputs in New York with the record started long before.
HistoryDayCoverageInputs coverageInputs(std::string day, std::int64_t nowMs,
                                        const std::vector<DayEvent>& events) {
  HistoryDayCoverageInputs inputs;
  inputs.day = std::move(day);
  inputs.nowMs = nowMs;
  inputs.calendar = newYork();
  inputs.dayEvents = &events;
  inputs.observationRecordSince = 0;
  inputs.isRecording = true;
  inputs.reconciliation = LiveCoverageReconciliation::ready();
  return inputs;
}

TEST(HistoryDayCoverage, APastDayCoversItsWholeLocalDayFromStoredEventsOnly) {
  struct Case {
    std::string day;
    std::int64_t hours;
  };
  // Spring forward, autumn back, an ordinary day.
  for (const Case& c : std::vector<Case>{{"2025-03-09", 23}, {"2025-11-02", 25}, {"2025-06-10", 24}}) {
    const std::int64_t start = *dayStartMs(c.day, newYork());
    const std::vector<DayEvent> events = {
        coverageEvent(DayEvent::Kind::unobserved, start + kHr, start + 2 * kHr),
        coverageEvent(DayEvent::Kind::degraded, start + 90 * kMin, start + 3 * kHr)};
    HistoryDayCoverageInputs inputs = coverageInputs(c.day, start + 40 * kHr, events);
    // Capture's live state belongs to today only.
    inputs.isRecording = false;
    inputs.openDegradedInterval = DayCoverage::Interval{start, start + 10 * kHr};
    inputs.pendingUnobservedIntervals = {{start + 5 * kHr, start + 6 * kHr}};
    EXPECT_EQ(historyDayPageCoverage(inputs), (DayCoverage{c.day, c.hours * kHr, kHr, kHr})) << c.day;
  }
}

TEST(HistoryDayCoverage, TodayNeedsRecordingAndACaughtUpCheck) {
  const std::string day = "2025-06-10";
  const std::int64_t start = *dayStartMs(day, newYork());
  const std::int64_t now = start + 10 * kHr;
  const std::vector<DayEvent> stored = {coverageEvent(DayEvent::Kind::unobserved, start, start + kHr)};

  HistoryDayCoverageInputs paused = coverageInputs(day, now, stored);
  paused.isRecording = false;
  EXPECT_EQ(historyDayPageCoverage(paused), std::nullopt);

  HistoryDayCoverageInputs starting = coverageInputs(day, now, stored);
  starting.reconciliation = LiveCoverageReconciliation::starting();
  EXPECT_EQ(historyDayPageCoverage(starting), std::nullopt);

  // Ready: the day so far, with the open degraded span up to now (its end
  // lies ahead) and the pending unobserved span.
  HistoryDayCoverageInputs ready = coverageInputs(day, now, stored);
  ready.openDegradedInterval = DayCoverage::Interval{now - 2 * kHr, now + 5 * kHr};
  ready.pendingUnobservedIntervals = {{start + 3 * kHr, start + 3 * kHr + 30 * kMin}};
  EXPECT_EQ(historyDayPageCoverage(ready), (DayCoverage{day, 10 * kHr, kHr + 30 * kMin, 2 * kHr}));

  // An open degraded span that does not end after it starts adds nothing.
  ready.openDegradedInterval = DayCoverage::Interval{now - kHr, now - kHr};
  EXPECT_EQ(historyDayPageCoverage(ready)->degradedMs, 0);
}

TEST(HistoryDayCoverage, AwaitingUnobservedTimeWaitsForTheEventThatSpansIt) {
  const std::string day = "2025-06-10";
  const std::int64_t start = *dayStartMs(day, newYork());
  const std::int64_t now = start + 10 * kHr;
  const std::int64_t through = start + 9 * kHr;
  const std::vector<DayEvent> before = {coverageEvent(DayEvent::Kind::unobserved, start, start + kHr)};
  HistoryDayCoverageInputs waiting = coverageInputs(day, now, before);
  waiting.reconciliation = LiveCoverageReconciliation::awaitingUnobserved(through);
  EXPECT_EQ(historyDayPageCoverage(waiting), std::nullopt);

  const std::vector<DayEvent> stored = {coverageEvent(DayEvent::Kind::unobserved, through - kHr, through)};
  HistoryDayCoverageInputs caughtUp = coverageInputs(day, now, stored);
  caughtUp.reconciliation = LiveCoverageReconciliation::awaitingUnobserved(through);
  EXPECT_EQ(historyDayPageCoverage(caughtUp), (DayCoverage{day, 10 * kHr, kHr, 0}));
}

TEST(HistoryDayCoverage, DaysOutsideTheRecordHaveNone) {
  const std::string day = "2025-06-10";
  const std::int64_t start = *dayStartMs(day, newYork());
  const std::vector<DayEvent> none;

  HistoryDayCoverageInputs beforeRecord = coverageInputs(day, start + 40 * kHr, none);
  beforeRecord.observationRecordSince = start + 1;
  EXPECT_EQ(historyDayPageCoverage(beforeRecord), std::nullopt);
  beforeRecord.observationRecordSince = start;  // at the day's start is enough
  EXPECT_TRUE(historyDayPageCoverage(beforeRecord));

  HistoryDayCoverageInputs noRecord = coverageInputs(day, start + 40 * kHr, none);
  noRecord.observationRecordSince = std::nullopt;
  EXPECT_EQ(historyDayPageCoverage(noRecord), std::nullopt);

  EXPECT_EQ(historyDayPageCoverage(coverageInputs("2025-06-11", start + 10 * kHr, none)), std::nullopt);
  EXPECT_EQ(historyDayPageCoverage(coverageInputs("June 10", start + 10 * kHr, none)), std::nullopt);
  EXPECT_EQ(historyDayPageCoverage(coverageInputs(day, start + 10 * kHr, none)),
            (DayCoverage{day, 10 * kHr, 0, 0}));
}

}  // namespace
}  // namespace orlune
