// The check that a large journal found without the mark of a sound close
// passes before the open reads it (its schema and small tables), on the
// settled histories the app made (/tmp/orlune-bench, 100 k and 1 M blocks),
// from a cold file: before each run the file's pages are dropped from the
// page cache (posix_fadvise, for the file alone; it is only read). Arguments:
// the history (0: 100 k, 1: 1 M) and how many connections go through the
// tables at once.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "database/integrity_check.h"
#include "settled_history_file.h"

namespace {

using namespace orlune;

void smallTablesCheckEvict(const std::filesystem::path& path) {
  for (const std::string suffix : {"", "-wal", "-shm"}) {
    const int fd = ::open((path.string() + suffix).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

void BM_SmallTablesCheckCold(benchmark::State& state) {
  const auto path = bench::settledHistoryFile(state.range(0) == 1 ? "1000000" : "100000");
  if (!path) {
    state.SkipWithError("no settled year in /tmp/orlune-bench");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    smallTablesCheckEvict(*path);
    state.ResumeTiming();
    const IntegrityReport report = quickCheckSmallTables(*path, 5'000, 2 * 1024 * 1024,
                                                         static_cast<std::size_t>(state.range(1)));
    if (report.verdict != IntegrityVerdict::sound) state.SkipWithError(report.detail.c_str());
  }
}
BENCHMARK(BM_SmallTablesCheckCold)
    ->ArgsProduct({{0, 1}, {1, 4}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace
