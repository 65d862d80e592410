// The day store's read after each new block of the last day, as a window
// switch makes one, on copies of the settled histories the app made
// (/tmp/orlune-bench, 100 k and 1 M blocks): the kept state warmed up as at
// launch and the last day read once, then each round writes a block after
// the last one (of one of two things seen that day, in turn, as two windows
// brought to the front in turn give) and reads the day again with what is
// kept. The read's cost should follow the day, not the history: the 1 M
// figure close to the 100 k one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "settled_history_file.h"
#include "stores/day_store_snapshot.h"
#include "stores/stream_history_cache.h"

namespace {

using namespace orlune;

// A private copy of the history (the benchmark writes to it), removed at
// the end.
struct AfterBlockCopy {
  std::filesystem::path path;
  std::unique_ptr<Connection> db;
  ~AfterBlockCopy() {
    db.reset();
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix, ec);
  }
};

std::unique_ptr<AfterBlockCopy> afterBlockOpenCopy(benchmark::State& state) {
  const auto source = bench::settledHistoryFile(state.range(0) == 1 ? "1000000" : "100000");
  if (!source) {
    state.SkipWithError("no settled year in /tmp/orlune-bench");
    return nullptr;
  }
  auto copy = std::make_unique<AfterBlockCopy>();
  copy->path = std::filesystem::temp_directory_path() /
               ("orlune-day-read-after-block-" + std::to_string(state.range(0)) + ".db");
  {
    // The settled file with what its log still holds.
    Connection::Options options;
    options.readOnly = true;
    options.foreignKeys = false;
    auto from = Connection::open(*source, options);
    std::error_code ec;
    std::filesystem::remove(copy->path, ec);
    from->runWith("VACUUM INTO ?", copy->path.string());
  }
  {
    // The copy brought to this build's schema, as the app's open brings the
    // file (the settled one may be of an earlier build).
    auto queue = DatabaseQueue::open(copy->path);
    NoMigrationRepairs repairs;
    const MigrationContext context{&repairs, [] { return std::int64_t{0}; },
                                   [] { return Calendar::current(); }};
    orluneMigrator(context).migrate(*queue);
  }
  Connection::Options options;
  options.foreignKeys = false;
  copy->db = Connection::open(copy->path, options);
  return copy;
}

void BM_DayReadAfterNewBlock(benchmark::State& state) {
  auto copy = afterBlockOpenCopy(state);
  if (!copy) return;
  Connection& db = *copy->db;
  const Calendar calendar = Calendar::current();
  const std::string day = db.queryText("SELECT day FROM blocks ORDER BY end_ts DESC LIMIT 1").value_or("");
  std::vector<std::int64_t> things;
  db.forEach(
      "SELECT thing_id FROM blocks WHERE day = ? AND thing_id IS NOT NULL GROUP BY thing_id "
      "ORDER BY COUNT(*) DESC LIMIT 2",
      sqlArguments(day), [&](const Row& row) {
        bool wrongType = false;
        if (const auto thing = row.int64IfInteger(0, wrongType)) things.push_back(*thing);
      });
  if (things.empty()) {
    state.SkipWithError("the last day has no blocks of a thing");
    return;
  }
  std::int64_t end = db.queryInt64("SELECT MAX(end_ts) FROM blocks").value_or(0);
  const std::int64_t now = end + 3'600'000;
  StreamHistoryCache kept;
  const auto read = [&] {
    db.execute("BEGIN");
    auto snapshot = DayStoreSnapshot::fetch(db, day, calendar, now, &kept);
    db.execute("COMMIT");
    return snapshot;
  };
  kept.prepare(db, day, kept.ownership(db));
  DayStoreSnapshot snapshot = read();
  std::size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::int64_t start = end + 1'000;
    end = start + 2'000;
    db.runWith(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, thing_id) "
        "SELECT ?, ?, app_name, bundle_id, category, activity_type, day, thing_id FROM blocks "
        "WHERE day = ? AND thing_id = ? LIMIT 1",
        start, end, day, things[round++ % things.size()]);
    state.ResumeTiming();
    snapshot = read();
    benchmark::DoNotOptimize(snapshot);
  }
  state.counters["day_blocks"] = static_cast<double>(snapshot.blocks.size());
  state.counters["streams"] = static_cast<double>(snapshot.streams.size());
  state.counters["week_streams"] = static_cast<double>(snapshot.weeklyStreams.size());
}
BENCHMARK(BM_DayReadAfterNewBlock)->Arg(0)->Arg(1)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
