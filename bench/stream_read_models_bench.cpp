// Stream ownership and the stream read models over a heavy user's year
// (300,000 blocks over 250 days, 40,000 things). The year's streams are not
// derived here: 400 streams are put into the copy as the linker would leave
// them — the 400 anchors with the most things, each anchored thing a member
// by its anchor, about 30,000 pieces of interval evidence for unanchored
// things (a tenth of them on two streams), and merges and splits in the
// edit log. Measured: loading the
// ownership, `owner` once per block of the year, the whole observation
// history, the totals of every stream over the whole year, and one roster
// snapshot. For comparison, the two block queries alone (rows only counted)
// show what SQLite itself takes of the history and the totals. Also the
// heap one loaded ownership holds on the year of a million blocks as the app
// left it, when that history has been made (app_launch_bench makes it).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/streams/stream_observation_history.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_roster.h"
#include "model/streams/stream_summary.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

constexpr int kBenchStreams = 400;

void addYearStreams(Connection& c) {
  // The 400 anchors with the most things become streams, ids by rank.
  c.runWith(
      "INSERT INTO streams (id, anchor_key, name, named_by, status, created_ts, last_evidence_ts,\n"
      "                     observation_days, name_rung)\n"
      "SELECT rank, anchor, 'Stream ' || anchor, CASE WHEN rank % 9 = 0 THEN 'user' ELSE 'auto' END,\n"
      "       CASE WHEN rank % 10 = 0 THEN 'dormant' ELSE 'active' END, 0, 0, rank % 50, 'anchor'\n"
      "FROM (SELECT anchor, ROW_NUMBER() OVER (ORDER BY things DESC, anchor) AS rank\n"
      "      FROM (SELECT json_extract(anchors, '$[0]') AS anchor, COUNT(*) AS things FROM things\n"
      "            WHERE anchors IS NOT NULL AND anchors <> '' AND json_valid(anchors) GROUP BY anchor))\n"
      "WHERE anchor IS NOT NULL AND rank <= ?",
      kBenchStreams);
  const std::int64_t streams = c.queryInt64("SELECT COUNT(*) FROM streams").value_or(1);
  c.run(
      "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts)\n"
      "SELECT s.id, t.id, 'anchor', t.id * 1000 FROM things t\n"
      "JOIN streams s ON s.anchor_key = json_extract(t.anchors, '$[0]')\n"
      "WHERE t.anchors IS NOT NULL AND t.anchors <> '' AND json_valid(t.anchors)");
  // Up to three runs of every third unanchored thing, each one hour past
  // its block; every tenth such thing has runs on two streams.
  c.runWith(
      "INSERT INTO stream_membership_evidence (stream_id, thing_id, method, interval_start, interval_end,\n"
      "                                        evidence, ts)\n"
      "SELECT (thing_id * 7 + CASE WHEN thing_id % 10 = 0 AND rn = 2 THEN 1 ELSE 0 END) % ? + 1, thing_id,\n"
      "       CASE WHEN thing_id % 4 = 0 THEN 'copy-edge' ELSE 'co-occurrence' END,\n"
      "       start_ts, end_ts + 3600000, 'runs:2 days:1', end_ts\n"
      "FROM (SELECT thing_id, start_ts, end_ts,\n"
      "             ROW_NUMBER() OVER (PARTITION BY thing_id ORDER BY start_ts) AS rn\n"
      "      FROM blocks\n"
      "      WHERE thing_id IN (SELECT id FROM things WHERE (anchors IS NULL OR anchors = '') AND id % 3 = "
      "0))\n"
      "WHERE rn <= 3",
      streams);
  c.run(
      "INSERT OR IGNORE INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts)\n"
      "SELECT stream_id, thing_id, MIN(method), MAX(ts) FROM stream_membership_evidence\n"
      "GROUP BY stream_id, thing_id");
  // Merges into 80 streams of anchors that are gone, a quarter undone.
  c.run(
      "INSERT INTO stream_edits (stream_id, anchor_key, kind, previous_value, next_value,\n"
      "                          counterpart_anchor_key, created_ts)\n"
      "SELECT id, anchor_key, 'merge', 'a', 'b', 'gone-' || id, id * 1000 FROM streams WHERE id <= 80");
  c.run(
      "INSERT INTO stream_edits (stream_id, anchor_key, kind, previous_value, next_value,\n"
      "                          counterpart_anchor_key, created_ts)\n"
      "SELECT id, anchor_key, 'split', 'b', 'a', 'gone-' || id, id * 1000 + 500 FROM streams\n"
      "WHERE id <= 80 AND id % 4 = 0");
}

struct OwnedBlock {
  std::int64_t thing = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
};

class StreamYear {
 public:
  static StreamYear& shared() {
    static StreamYear year;
    return year;
  }
  DatabaseQueue& queue() { return *queue_; }
  const std::vector<OwnedBlock>& blocks() const { return blocks_; }
  const std::string& lastDay() const { return copy_.summary().lastDay; }

 private:
  StreamYear() {
    Connection::Options options;
    options.backgroundCheckpoints = false;
    queue_ = DatabaseQueue::open(copy_.path(), options);
    queue_->write([](Connection& c) { addYearStreams(c); });
    queue_->read([&](Connection& c) {
      c.forEach(
          "SELECT thing_id, start_ts, end_ts FROM blocks WHERE thing_id IS NOT NULL", {},
          [&](const Row& row) {
            blocks_.push_back(OwnedBlock{row.int64("thing_id"), row.int64("start_ts"), row.int64("end_ts")});
          });
    });
  }
  testing::YearHistoryCopy copy_;
  std::unique_ptr<DatabaseQueue> queue_;
  std::vector<OwnedBlock> blocks_;
};

void BM_StreamOwnershipLoad(benchmark::State& state) {
  auto& year = StreamYear::shared();
  for (auto _ : state) {
    auto ownership = year.queue().read([](Connection& c) { return StreamOwnershipSnapshot::load(c); });
    benchmark::DoNotOptimize(ownership);
  }
  state.counters["evidence_rows"] = static_cast<double>(year.queue().read([](Connection& c) {
    return c.queryInt64("SELECT COUNT(*) FROM stream_membership_evidence").value_or(0);
  }));
  state.counters["memberships"] = static_cast<double>(year.queue().read(
      [](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM stream_membership").value_or(0); }));
  auto ownership = year.queue().read([](Connection& c) { return StreamOwnershipSnapshot::load(c); });
  state.counters["things"] = static_cast<double>(ownership.candidatesByThing().size());
  state.counters["fallbacks"] = static_cast<double>(ownership.fallbackByThing().size());
  state.counters["sole"] = static_cast<double>(ownership.soleStreamByThing().size());
}
BENCHMARK(BM_StreamOwnershipLoad)->Unit(benchmark::kMillisecond);

// Bytes the C allocator has handed out and not taken back (every operator
// new ends there; the loads below run on this thread, in the main arena).
long long liveHeapBytes() { return static_cast<long long>(mallinfo2().uordblks); }

std::optional<std::filesystem::path> linkedMillionBlockYear() {
  std::error_code ec;
  const auto folder = std::filesystem::temp_directory_path() / "orlune-bench";
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("year-1000000-") && name.ends_with("-linked-by-app.db")) return entry.path();
  }
  return std::nullopt;
}

// The heap a loaded ownership keeps (heap_bytes) on the linked year of a
// million blocks, opened read-only. A first load before the measured ones
// prepares the statements and fills the page cache, so that only the
// snapshot's own memory is counted.
void BM_StreamOwnershipHeapOnTheLinkedYear(benchmark::State& state) {
  const auto source = linkedMillionBlockYear();
  if (!source) {
    state.SkipWithError("no linked 1M-block year in the bench folder");
    return;
  }
  Connection::Options options;
  options.readOnly = true;
  options.foreignKeys = false;
  auto db = Connection::open(*source, options);
  (void)StreamOwnershipSnapshot::load(*db);
  long long bytes = 0;
  for (auto _ : state) {
    const long long before = liveHeapBytes();
    const auto ownership = StreamOwnershipSnapshot::load(*db);
    bytes = liveHeapBytes() - before;
    benchmark::DoNotOptimize(ownership);
  }
  const auto ownership = StreamOwnershipSnapshot::load(*db);
  state.counters["heap_bytes"] = static_cast<double>(bytes);
  state.counters["things"] = static_cast<double>(ownership.candidatesByThing().size());
  state.counters["sole"] = static_cast<double>(ownership.soleStreamByThing().size());
}
BENCHMARK(BM_StreamOwnershipHeapOnTheLinkedYear)->Iterations(3)->Unit(benchmark::kMillisecond);

// One owner question per block of the year; the time per question is the
// total divided by the block count (reported as ns_per_owner).
void BM_StreamOwnershipOwnerEveryBlock(benchmark::State& state) {
  auto& year = StreamYear::shared();
  const auto ownership = year.queue().read([](Connection& c) { return StreamOwnershipSnapshot::load(c); });
  const auto& blocks = year.blocks();
  std::int64_t owned = 0;
  for (auto _ : state) {
    owned = 0;
    for (const OwnedBlock& block : blocks) {
      auto owner = ownership.owner(block.thing, block.start, block.end);
      owned += owner ? 1 : 0;
      benchmark::DoNotOptimize(owner);
    }
  }
  state.counters["blocks"] = static_cast<double>(blocks.size());
  state.counters["owned"] = static_cast<double>(owned);
  state.counters["ns_per_owner"] =
      benchmark::Counter(static_cast<double>(blocks.size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StreamOwnershipOwnerEveryBlock)->Unit(benchmark::kMillisecond);

void BM_StreamObservationHistoryWholeYear(benchmark::State& state) {
  auto& year = StreamYear::shared();
  const auto ownership = year.queue().read([](Connection& c) { return StreamOwnershipSnapshot::load(c); });
  std::size_t streams = 0;
  for (auto _ : state) {
    auto history = year.queue().read(
        [&](Connection& c) { return StreamObservationHistory::fetchAll(c, year.lastDay(), ownership); });
    streams = history.size();
    benchmark::DoNotOptimize(history);
  }
  state.counters["streams"] = static_cast<double>(streams);
}
BENCHMARK(BM_StreamObservationHistoryWholeYear)->Unit(benchmark::kMillisecond);

void BM_StreamSummaryTotalsWholeYear(benchmark::State& state) {
  auto& year = StreamYear::shared();
  const auto ownership = year.queue().read([](Connection& c) { return StreamOwnershipSnapshot::load(c); });
  std::size_t streams = 0;
  for (auto _ : state) {
    auto summaries = year.queue().read([&](Connection& c) {
      return StreamSummary::fetchWithTotals(c, "0000-01-01", year.lastDay(), ownership);
    });
    streams = summaries.size();
    benchmark::DoNotOptimize(summaries);
  }
  state.counters["streams"] = static_cast<double>(streams);
}
BENCHMARK(BM_StreamSummaryTotalsWholeYear)->Unit(benchmark::kMillisecond);

// What the roster store does for one snapshot of the period "all": load the
// ownership, the period's summaries, the roster, the merge history and the
// absorbed map.
void BM_StreamRosterSnapshotAll(benchmark::State& state) {
  auto& year = StreamYear::shared();
  std::size_t active = 0;
  for (auto _ : state) {
    StreamRoster roster = year.queue().read([&](Connection& c) {
      const auto ownership = StreamOwnershipSnapshot::load(c);
      const std::string from = streamRosterPeriodStartDay(year.lastDay(), StreamRosterPeriod::all);
      StreamRoster built(StreamSummary::fetchWithTotals(c, from, year.lastDay(), ownership));
      built.mergeHistory = StreamRoster::loadMergeHistory(c);
      built.absorbed = StreamRoster::absorbedByAnchor(built.mergeHistory);
      return built;
    });
    active = roster.active.size();
    benchmark::DoNotOptimize(roster);
  }
  state.counters["active"] = static_cast<double>(active);
}
BENCHMARK(BM_StreamRosterSnapshotAll)->Unit(benchmark::kMillisecond);

void runBlockQueryAlone(benchmark::State& state, const char* sql, const SqlArguments& arguments) {
  auto& year = StreamYear::shared();
  std::int64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    year.queue().read([&](Connection& c) { c.forEach(sql, arguments, [&](const Row&) { ++rows; }); });
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_HistoryBlockQueryAlone(benchmark::State& state) {
  runBlockQueryAlone(state,
                     "SELECT thing_id, start_ts, end_ts, day\n"
                     "FROM blocks\n"
                     "WHERE thing_id IS NOT NULL\n"
                     "  AND day <= ?\n"
                     "ORDER BY day",
                     sqlArguments(StreamYear::shared().lastDay()));
}
BENCHMARK(BM_HistoryBlockQueryAlone)->Unit(benchmark::kMillisecond);

void BM_TotalsBlockQueryAlone(benchmark::State& state) {
  runBlockQueryAlone(state,
                     "SELECT thing_id, start_ts, end_ts FROM blocks\n"
                     "WHERE thing_id IS NOT NULL AND day >= ? AND day <= ?",
                     sqlArguments("0000-01-01", StreamYear::shared().lastDay()));
}
BENCHMARK(BM_TotalsBlockQueryAlone)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlune
