// Analysing one recorded day for the You profile and storing what it finds:
// the day analytics, the day-fact row and the browsing and reading-to-making
// attributions with the epoch raise and the prune, in one write. Run on the
// peak day of the year-sized history (3,000 blocks) and on its first 2,000
// blocks. The target: a 2,000-block day analysed and stored in under 20 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>

#include "base/calendar.h"
#include "database/days/civil_time_eras.h"
#include "database/queries/day_queries.h"
#include "database/records/block.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "profile/daily_facts/you_profile_activity.h"
#include "profile/daily_facts/you_profile_attribution.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "settings/working_schedule.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;
namespace YPA = orlune::YouProfileAnalytics;

// Ownership stand-in: every thing belongs to one of 40 streams.
class ModuloStreamOwners final : public StreamOwnerLookup {
 public:
  std::optional<std::int64_t> owner(std::int64_t thingID, std::int64_t, std::int64_t) const override {
    return thingID % 40 + 1;
  }
};

struct PeakDay {
  std::unique_ptr<testing::YearHistoryCopy> copy;
  std::unique_ptr<DatabaseQueue> queue;
  std::string day;
  std::vector<Block> blocks;
  YPA::Intervals unobserved;
  YPA::Intervals meetings;
  YPA::Intervals schedule;
  std::optional<CivilDayWindow> window;
};

PeakDay& peakDay() {
  static PeakDay* fixture = [] {
    auto* out = new PeakDay;
    out->copy = std::make_unique<testing::YearHistoryCopy>();
    out->day = out->copy->summary().peakDay;
    out->queue = DatabaseQueue::open(out->copy->path());
    out->queue->read([&](Connection& c) {
      out->blocks = BlockQueries::fetchDay(c, out->day);
      const auto eras = CivilTimeEras::load(c);
      out->window = CivilTimeEras::window(out->day, eras, testing::yearHistoryCalendar());
      const auto overlap = sqlArguments(out->window->end, out->window->start);
      c.forEach(
          "SELECT start_ts, end_ts FROM day_events WHERE kind = 'unobserved' AND start_ts < ? AND end_ts > ?",
          overlap, [&](const Row& r) {
            out->unobserved.push_back({r.int64("start_ts"), r.int64("end_ts")});
          });
      c.forEach("SELECT start_ts, end_ts FROM meeting_spans WHERE start_ts < ? AND end_ts > ?", overlap,
                [&](const Row& r) {
                  out->meetings.push_back({r.int64("start_ts"), r.int64("end_ts")});
                });
    });
    for (const auto& i : WorkingSchedule::defaultSchedule().intervals(out->day, out->window->calendar)) {
      out->schedule.push_back({i.startMs, i.endMs});
    }
    return out;
  }();
  return *fixture;
}

YPA::DayInput dayInput(const PeakDay& d, std::size_t blockCount) {
  const ModuloStreamOwners owners;
  YPA::DayInput input;
  input.schedule = d.schedule;
  input.unobserved = d.unobserved;
  input.meetings = d.meetings;
  for (std::size_t i = 0; i < blockCount && i < d.blocks.size(); ++i) {
    input.activities.push_back(YPA::activityFromBlock(d.blocks[i], owners));
  }
  input.windowStart = d.window->start;
  input.windowEnd = d.window->end;
  input.calendar = d.window->calendar;
  return input;
}

void BM_YouProfileAnalyzeDay(benchmark::State& state) {
  auto& d = peakDay();
  const auto input = dayInput(d, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(YPA::analyzeDay(input));
  state.counters["blocks"] = static_cast<double>(input.activities.size());
}
BENCHMARK(BM_YouProfileAnalyzeDay)->Arg(2'000)->Arg(3'000)->Unit(benchmark::kMillisecond);

// From the day's blocks to the committed row and attributions.
void BM_YouProfileAnalyzeAndStoreDay(benchmark::State& state) {
  auto& d = peakDay();
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::map<std::string, std::string> appNames{{"com.microsoft.vscode", "Visual Studio Code"}};
  std::int64_t now = d.window->end + 3'600'000;
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto input = dayInput(d, count);
    const auto result = YPA::analyzeDay(input);
    const auto row = YouProfileDayFactRow::fromResult(d.day, result, ++now, 0, false, d.window->zoneAssumed);
    d.queue->write([&](Connection& c) {
      row.save(c);
      YouProfileAttribution::saveDayFactFamilies(row, input.activities, input.unobserved, input.meetings,
                                                 input.windowStart, input.windowEnd, appNames, c);
    });
  }
  d.queue->read([&](Connection& c) { rows = YouProfileAttribution::fetchDay(d.day, c).size(); });
  state.counters["blocks"] = static_cast<double>(std::min(count, d.blocks.size()));
  state.counters["attributionRows"] = static_cast<double>(rows);
}
BENCHMARK(BM_YouProfileAnalyzeAndStoreDay)->Arg(2'000)->Arg(3'000)->Unit(benchmark::kMillisecond);

// The same with a year of stored days: 370 older current days, each with
// the attributions of the 2,000-block day, so the prune that every save runs
// walks a year-sized table.
void BM_YouProfileStoreDayOverAYear(benchmark::State& state) {
  auto& d = peakDay();
  const auto input = dayInput(d, 2'000);
  const auto result = YPA::analyzeDay(input);
  std::int64_t now = d.window->end + 3'600'000;
  const auto row = YouProfileDayFactRow::fromResult(d.day, result, now, 0, false, d.window->zoneAssumed);
  const auto store = [&](Connection& c) {
    row.save(c);
    YouProfileAttribution::saveDayFactFamilies(row, input.activities, input.unobserved, input.meetings,
                                               input.windowStart, input.windowEnd, {}, c);
  };
  d.queue->write([&](Connection& c) {
    store(c);
    for (int i = 0; i < 370; ++i) {
      char key[32];
      std::snprintf(key, sizeof key, "1990-%03d", i);
      c.run(
          "INSERT OR REPLACE INTO you_profile_day_facts SELECT ?, derivation_version, finalized_ts, "
          "schedule_revision, "
          "coverage_state, expected_ms, covered_ms, meeting_free_ms, active_meeting_free_ms, "
          "work_modes_json, "
          "stream_support_json, focus_support_json, meeting_placement_json, meeting_recovery_json, "
          "ordinary_recovery_json, browser_fragmentation_json, research_creation_json, off_schedule_json, "
          "civil_time_discontinuity, zone_assumed, recorded_ms, active_recorded_ms FROM "
          "you_profile_day_facts "
          "WHERE day = ?",
          sqlArguments(std::string(key), d.day));
      c.run(
          "INSERT OR REPLACE INTO you_profile_attribution_days SELECT ?, projection_version, "
          "derivation_version, "
          "schedule_revision, availability FROM you_profile_attribution_days WHERE day = ?",
          sqlArguments(std::string(key), d.day));
      c.run(
          "INSERT OR REPLACE INTO you_profile_attributions SELECT ?, family, arm, case_role, case_key, "
          "identity_key, display_name, contribution_count, contribution_ms FROM you_profile_attributions "
          "WHERE day = ?",
          sqlArguments(std::string(key), d.day));
    }
  });
  for (auto _ : state) d.queue->write(store);
  std::int64_t stored = 0;
  d.queue->read([&](Connection& c) {
    stored = c.queryInt64("SELECT COUNT(*) FROM you_profile_attributions").value_or(0);
  });
  state.counters["storedAttributionRows"] = static_cast<double>(stored);
}
BENCHMARK(BM_YouProfileStoreDayOverAYear)->Unit(benchmark::kMillisecond);

}  // namespace
