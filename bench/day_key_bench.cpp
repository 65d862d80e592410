// Day-key throughput: dayKey with full calendar work for every instant, and
// the cached LocalDayResolver over a run of instants that stays within days.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/days/local_day_resolver.h"

namespace {

using orlune::Calendar;

Calendar berlin() { return Calendar::inZone("Europe/Berlin").value_or(Calendar::utc()); }

// Instants spread over two years, one every 37 minutes and 11 seconds.
std::vector<std::int64_t> instants(std::size_t count, std::int64_t step) {
  std::vector<std::int64_t> out;
  out.reserve(count);
  std::int64_t t = 1'704'067'200'000;  // 2024-01-01T00:00Z
  for (std::size_t i = 0; i < count; ++i, t += step) out.push_back(t);
  return out;
}

void BM_DayKeyUncached(benchmark::State& state) {
  const Calendar calendar = berlin();
  const auto times = instants(4096, 2'231'000);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(orlune::dayKey(times[i++ & 4095], calendar));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DayKeyUncached);

void BM_LocalDayResolverCached(benchmark::State& state) {
  // One instant a second: the resolver recomputes once every 86,400 keys.
  orlune::LocalDayResolver resolver(berlin());
  std::int64_t t = 1'704'067'200'000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(resolver.dayKey(t));
    t += 1000;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocalDayResolverCached);

void BM_LocalDayResolverEveryInstantNewDay(benchmark::State& state) {
  orlune::LocalDayResolver resolver(berlin());
  std::int64_t t = 1'704'067'200'000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(resolver.dayKey(t));
    t += 86'400'000;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocalDayResolverEveryInstantNewDay);

}  // namespace

namespace {

// A year of day windows placed against five eras (four changes of zone).
void BM_CivilDayWindowsOfAYear(benchmark::State& state) {
  const std::vector<orlune::CivilTimeEra> eras = {{"Europe/Berlin", 0, true},
                                                  {"America/New_York", 1'709'647'200'000, false},
                                                  {"Asia/Tokyo", 1'720'000'000'000, false},
                                                  {"Europe/London", 1'725'000'000'000, false},
                                                  {"Europe/Berlin", 1'730'000'000'000, false}};
  std::vector<std::string> keys;
  for (int d = 0; d < 365; ++d) {
    keys.push_back(orlune::dayKey(1'704'067'200'000 + std::int64_t{d} * 86'400'000, Calendar::utc()));
  }
  const Calendar calendar = berlin();
  for (auto _ : state) {
    for (const auto& key : keys) {
      benchmark::DoNotOptimize(orlune::CivilTimeEras::window(key, eras, calendar));
    }
  }
  state.SetItemsProcessed(state.iterations() * 365);
}
BENCHMARK(BM_CivilDayWindowsOfAYear)->Unit(benchmark::kMillisecond);

}  // namespace
