// The You profile's named evidence over the year-sized history: the meeting
// cases of a year of meeting spans against 300,000 blocks, the working hours
// of every recorded day (all covered), the day boundaries, the recurring
// series, the collaborators among 100 stored people and the tools used during
// Zoom meetings, all in one statement. The target: a year in under 300 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "profile/source/you_profile_named_evidence_loader.h"
#include "profile/source/you_profile_named_evidence_projection.h"
#include "profile/source/you_profile_sustained_stretches.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;

struct NamedEvidenceYear {
  std::unique_ptr<testing::YearHistoryCopy> copy;
  std::unique_ptr<DatabaseQueue> queue;
};

NamedEvidenceYear& namedEvidenceYear() {
  static NamedEvidenceYear* fixture = [] {
    auto* out = new NamedEvidenceYear;
    out->copy = std::make_unique<testing::YearHistoryCopy>();
    out->queue = DatabaseQueue::open(out->copy->path());
    out->queue->write([&](Connection& c) {
      c.execute(
          "INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '1'), ('peopleEnabled', '1')");
      for (const auto& day : out->copy->summary().days) {
        c.runWith(
            "INSERT OR REPLACE INTO you_profile_day_facts (day, derivation_version, finalized_ts, "
            "schedule_revision, coverage_state, expected_ms, covered_ms) VALUES (?, 7, 0, 0, 'covered', "
            "28800000, 28800000)",
            day);
      }
      for (int i = 0; i < 100; ++i) {
        c.runWith(
            "INSERT OR IGNORE INTO people (kind, canonical, display_name, updated_at) VALUES ('person', ?, "
            "?, 0)",
            "person" + std::to_string(i), "Person " + std::to_string(i));
      }
    });
    return out;
  }();
  return *fixture;
}

void BM_NamedEvidenceYear(benchmark::State& state) {
  auto& year = namedEvidenceYear();
  const YouProfileNamedEvidenceCalendar calendar{testing::yearHistoryCalendar(), {2, 4}};
  const auto& summary = year.copy->summary();
  std::int64_t cases = 0;
  std::size_t meetings = 0;
  for (auto _ : state) {
    auto evidence = year.queue->read([&](Connection& c) {
      return loadYouProfileNamedEvidence(summary.firstDay, summary.lastDay, calendar, c);
    });
    cases = evidence.genericDetectedMeetingCount;
    meetings = evidence.meetings.size();
    benchmark::DoNotOptimize(evidence);
  }
  state.counters["meeting_cases"] = static_cast<double>(cases);
  state.counters["named_meetings"] = static_cast<double>(meetings);
  state.counters["blocks"] = static_cast<double>(summary.blocks);
}
BENCHMARK(BM_NamedEvidenceYear)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The projection alone with the calendar (and people) off: the meeting cases,
// their impacts and the Zoom part only.
void BM_NamedEvidenceYearParts(benchmark::State& state) {
  auto& year = namedEvidenceYear();
  const YouProfileNamedEvidenceCalendar calendar{testing::yearHistoryCalendar(), {2, 4}};
  const auto& summary = year.copy->summary();
  const bool calendarOn = state.range(0) > 0;
  const bool peopleOn = state.range(0) > 1;
  auto projection = year.queue->read([&](Connection& c) {
    auto start = CivilTimeEras::window(summary.firstDay, CivilTimeEras::load(c), calendar.calendar)->start;
    auto end = CivilTimeEras::window(summary.lastDay, CivilTimeEras::load(c), calendar.calendar)->end;
    return YouProfileNamedEvidenceProjection::prepare(c, summary.firstDay, summary.lastDay, start, end, true,
                                                      true, calendar);
  });
  projection.calendarOn = calendarOn;
  projection.peopleOn = peopleOn;
  for (auto _ : state) {
    auto evidence = year.queue->read([&](Connection& c) { return projection.run(c); });
    benchmark::DoNotOptimize(evidence);
  }
}
BENCHMARK(BM_NamedEvidenceYearParts)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The sweep that finds the sustained stretches of the year.
void BM_NamedEvidenceYearStretches(benchmark::State& state) {
  auto& year = namedEvidenceYear();
  const Calendar calendar = testing::yearHistoryCalendar();
  const auto& summary = year.copy->summary();
  YouProfileStretchSweepInput input;
  year.queue->read([&](Connection& c) {
    const auto eras = CivilTimeEras::load(c);
    input.periodStart = CivilTimeEras::window(summary.firstDay, eras, calendar)->start;
    input.periodEnd = CivilTimeEras::window(summary.lastDay, eras, calendar)->end;
    input.dayBoundaries =
        YouProfileNamedEvidenceProjection::dayBoundaries(input.periodStart, input.periodEnd, eras, calendar);
  });
  input.blockSearchStart = input.periodStart - 3'600'000;
  input.spanSearchStart = input.periodStart - 3'600'000;
  input.gapSearchStart = input.periodStart;
  input.maxPauseMs = YouProfileNamedEvidenceProjection::kMaxPauseMs;
  input.sustainedMinimumMs = YouProfileNamedEvidenceProjection::kSustainedMinimumMs;
  input.placementToleranceMs = YouProfileNamedEvidenceProjection::kPlacementToleranceMs;
  std::size_t count = 0;
  for (auto _ : state) {
    auto stretches =
        year.queue->read([&](Connection& c) { return loadYouProfileSustainedStretches(c, input); });
    count = stretches.stretches.size();
  }
  state.counters["stretches"] = static_cast<double>(count);
}
BENCHMARK(BM_NamedEvidenceYearStretches)->Unit(benchmark::kMillisecond);

}  // namespace
