// Builds the year-sized history fixture from nothing (migrations, then the
// generated year in one transaction) and reports the time and the file size.
// Afterwards the cached fixture of the full year exists for the other
// benchmarks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>

#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;

void removeYearBuild(const std::filesystem::path& path) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix, ignored);
}

void buildYear(benchmark::State& state, const testing::YearHistoryShape& shape) {
  const auto folder = std::filesystem::temp_directory_path() / "orlune-bench";
  std::filesystem::create_directories(folder);
  const auto path = folder / "year-build-bench.db";
  for (auto _ : state) {
    state.PauseTiming();
    removeYearBuild(path);
    state.ResumeTiming();
    testing::buildYearHistoryFile(path, shape);
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
  state.counters["blocks"] = static_cast<double>(testing::yearHistorySummary(shape).blocks);
  removeYearBuild(path);
  // Leaves the cached fixture of the shape in place for the other benchmarks.
  benchmark::DoNotOptimize(testing::yearHistoryFixture(shape));
}

void BM_BuildFullYearHistory(benchmark::State& state) { buildYear(state, testing::YearHistoryShape{}); }
BENCHMARK(BM_BuildFullYearHistory)->Unit(benchmark::kSecond)->Iterations(1);

void BM_BuildSmallYearHistory(benchmark::State& state) {
  buildYear(state, testing::YearHistoryShape::small());
}
BENCHMARK(BM_BuildSmallYearHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
