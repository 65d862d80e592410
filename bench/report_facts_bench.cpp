// The facts of a problem report read from a database of a million blocks:
// its size, the five row counts and the two feature switches, in one read
// off the UI thread.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/read_connection_pool.h"
#include "diagnostics/report_facts.h"
#include "history_fixture.h"

namespace orlune {
namespace {

// A copy of the history, written out to disk before it is read, so the
// measurements do not meet the copy's own write-back.
const std::filesystem::path& reportFactsHistory() {
  static bench::WorkingCopy copy(bench::historyFixture("days-of-2000", bench::HistoryShape{1'000'000, 2'000}),
                                 "report-facts");
  static const bool flushed = [] {
    const int fd = ::open(copy.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::fdatasync(fd);
      ::close(fd);
    }
    return true;
  }();
  (void)flushed;
  return copy.path();
}

void checkReportFacts(benchmark::State& state, const ReportDatabaseFacts& facts) {
  const auto blocks = facts.rowCounts.find(ReportDiagnostics::CountedTable::blocks);
  if (facts.rowCounts.size() != 5 || blocks == facts.rowCounts.end()) {
    state.SkipWithError("a count failed");
    return;
  }
  state.counters["blocks"] = static_cast<double>(blocks->second);
}

// A connection opened for the review alone: it has read its schema but
// holds none of the counted tables' pages, nor the memory for them yet (on
// a virtual machine the fresh memory's page faults cost most of the time).
void BM_ReportDatabaseFactsCold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto queue = DatabaseQueue::open(reportFactsHistory());
    queue->read([](Connection& db) { db.queryInt64("SELECT COUNT(*) FROM meta"); });
    state.ResumeTiming();
    const ReportDatabaseFacts facts = readReportDatabaseFacts(*queue);
    state.PauseTiming();
    checkReportFacts(state, facts);
    queue.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReportDatabaseFactsCold)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same on a read connection beside the writer, which maps the file.
void BM_ReportDatabaseFactsColdOnAReadConnection(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto readers = ReadConnectionPool::open(reportFactsHistory(), 1);
    readers->read([](Connection& db) { db.queryInt64("SELECT COUNT(*) FROM meta"); });
    state.ResumeTiming();
    const ReportDatabaseFacts facts = readReportDatabaseFacts(*readers);
    state.PauseTiming();
    checkReportFacts(state, facts);
    readers.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReportDatabaseFactsColdOnAReadConnection)->Unit(benchmark::kMillisecond)->Iterations(10);

// A review on the app's long-lived connection after other reads pushed the
// counted tables' pages out of its cache: the file's pages come from the
// system again, into cache memory the connection already holds.
void BM_ReportDatabaseFactsAfterOtherReads(benchmark::State& state) {
  auto queue = DatabaseQueue::open(reportFactsHistory());
  for (auto _ : state) {
    state.PauseTiming();
    // More pages than the connection's 64 MiB cache holds.
    queue->read([](Connection& db) {
      db.queryInt64("SELECT COUNT(*) FROM blocks INDEXED BY idx_blocks_focus_run");
      db.queryInt64("SELECT COUNT(*) FROM blocks INDEXED BY idx_blocks_day_thing_span");
    });
    state.ResumeTiming();
    const ReportDatabaseFacts facts = readReportDatabaseFacts(*queue);
    state.PauseTiming();
    checkReportFacts(state, facts);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReportDatabaseFactsAfterOtherReads)->Unit(benchmark::kMillisecond)->Iterations(10);

// Later reviews on the same connection.
void BM_ReportDatabaseFactsWarm(benchmark::State& state) {
  auto queue = DatabaseQueue::open(reportFactsHistory());
  readReportDatabaseFacts(*queue);
  for (auto _ : state) {
    const ReportDatabaseFacts facts = readReportDatabaseFacts(*queue);
    state.PauseTiming();
    checkReportFacts(state, facts);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReportDatabaseFactsWarm)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace orlune
