// The Streams roster's work on the main thread over a year's roster: one
// keystroke's search over 500 streams of 500 items each (three tokens, the
// query folded once; the roster's own texts folded when the snapshot
// arrived, as the page does, which is measured on its own), and the participation calendars of 300 cards
// built from their days.
#include <benchmark/benchmark.h>

#include <set>

#include "ui/work/stream_participation_calendar.h"
#include "ui/work/work_roster_search.h"
#include "ui/work/work_roster_search_index.h"
#include "ui/work/work_roster_year_snapshot.h"

namespace {

using namespace orlune;

// 500 streams (100 stopped) of 500 items each.
struct SearchBenchRoster {
  WorkRosterSnapshot snapshot;
  std::vector<StreamSummary> streams;
  StreamCardFacts none;
  std::vector<WorkRosterActivity> noItems;
  WorkRosterFactsOf facts = [this](const StreamSummary& s) -> const StreamCardFacts& {
    const auto found = snapshot.facts.find(s.id);
    return found == snapshot.facts.end() ? none : found->second;
  };
  WorkRosterActivityOf activity = [this](const StreamSummary& s) -> const std::vector<WorkRosterActivity>& {
    const auto found = snapshot.activity.find(s.id);
    return found == snapshot.activity.end() ? noItems : found->second;
  };

  SearchBenchRoster() {
    work_testing::YearRosterShape shape;
    shape.streams = 500;
    shape.stopped = 100;
    shape.itemsPerStream = 500;
    snapshot = work_testing::yearRosterSnapshot(shape);
    streams = snapshot.roster.active;
    streams.insert(streams.end(), snapshot.roster.dormant.begin(), snapshot.roster.dormant.end());
  }
};

const SearchBenchRoster& searchBenchRoster() {
  static const SearchBenchRoster roster;
  return roster;
}

void BM_WorkRosterSearchKeystroke(benchmark::State& state) {
  const SearchBenchRoster& roster = searchBenchRoster();
  const WorkRosterSearchIndex index(roster.streams, roster.activity);
  const char* queries[] = {"pull review atlas", "migration notes", "zzz qqq", "déjà"};
  std::size_t i = 0;
  for (auto _ : state) {
    auto results =
        WorkRosterSearchResults::search(roster.streams, WorkRosterSearchResults::tokens(queries[i++ % 4]),
                                        WorkRosterSort::time, roster.facts, roster.activity, &index);
    benchmark::DoNotOptimize(results);
  }
}
BENCHMARK(BM_WorkRosterSearchKeystroke)->Unit(benchmark::kMillisecond);

// Folding the roster's texts once per snapshot (the store does it beside the
// snapshot, off the main thread).
void BM_WorkRosterSearchIndexOnArrival(benchmark::State& state) {
  const SearchBenchRoster& roster = searchBenchRoster();
  for (auto _ : state) {
    WorkRosterSearchIndex index(roster.streams, roster.activity);
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_WorkRosterSearchIndexOnArrival)->Unit(benchmark::kMillisecond);

void BM_WorkRosterCalendarsOf300Cards(benchmark::State& state) {
  const WorkRosterSnapshot snapshot = work_testing::yearRosterSnapshot();
  for (auto _ : state) {
    std::size_t months = 0;
    for (const auto& [id, facts] : snapshot.facts) {
      const std::set<std::string> period(facts.observationDays.begin(), facts.observationDays.end());
      const int total = recurringMonthCount(facts.allObservationDays);
      months +=
          recurringCalendarMonths(facts.allObservationDays, period, std::min(total, kRecurringMostMonths))
              .size();
    }
    benchmark::DoNotOptimize(months);
  }
}
BENCHMARK(BM_WorkRosterCalendarsOf300Cards)->Unit(benchmark::kMillisecond);

}  // namespace
