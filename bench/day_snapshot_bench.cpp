// The day snapshot and day facts on a heavy user's year (the shared
// year-sized fixture): the Today panel's live snapshot of a 2,000-block day
// (its first 2,000 blocks of the 3,000-block peak day, with the day's meeting
// spans, events and sources), the day facts of that snapshot, the stretch
// search over one run of 1,000 pieces, and the meeting-span linking pass over
// the whole history grown to 5,000 spans and 20,000 events. Stream ownership
// comes from an in-memory stand-in that gives two things in three one of 400
// streams.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/queries/day_queries.h"
#include "database/sql/database_queue.h"
#include "model/day/day_facts.h"
#include "model/day/day_snapshot_builder.h"
#include "model/day/day_snapshot_live.h"
#include "model/day/meeting_span_links.h"
#include "model/streams/stream_ownership.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;

constexpr std::size_t kLiveBlocks = 2'000;
constexpr std::int64_t kBenchStreamCount = 400;

StreamOwnershipSnapshot benchOwnership(std::int64_t things) {
  StreamOwnershipSnapshot::CandidatesByThing candidates;
  for (std::int64_t thing = 1; thing <= things; ++thing) {
    if (thing % 3 == 0) continue;
    candidates[thing].push_back(
        {1 + thing % kBenchStreamCount, MembershipEvidenceMethod::anchor, std::nullopt, std::nullopt, 0});
  }
  return StreamOwnershipSnapshot(std::move(candidates), {}, {}, {});
}

class BenchDayStore final : public DaySnapshotDayStore {
 public:
  std::string dayKey;
  std::vector<Block> stored;
  StreamOwnershipSnapshot owners;
  std::vector<DayEvent> events;
  DaySnapshotSources sources;
  std::string day() const override { return dayKey; }
  std::vector<Block> blocks(std::int64_t) const override { return stored; }
  const StreamOwnershipSnapshot& ownership() const override { return owners; }
  const std::vector<DayEvent>& dayEvents() const override { return events; }
  const DaySnapshotSources& snapshotSources() const override { return sources; }
};

class BenchPanelStore final : public DaySnapshotPanelStore {
 public:
  std::optional<CalendarTruthStatus> restInputsCalendarStatus() const override {
    return CalendarTruthStatus::ready;
  }
};

// The peak day's first 2,000 blocks with everything the live snapshot reads.
const BenchDayStore& liveDay() {
  static const BenchDayStore store = [] {
    BenchDayStore s;
    auto queue = DatabaseQueue::open(testing::yearHistoryFixture());
    const auto summary = testing::yearHistorySummary();
    s.dayKey = summary.peakDay;
    queue->read([&](Connection& c) {
      s.stored = BlockQueries::fetchDay(c, s.dayKey);
      if (s.stored.size() > kLiveBlocks) s.stored.resize(kLiveBlocks);
      s.events = DayEventQueries::fetchDay(c, s.dayKey);
      s.sources = DaySnapshotSources::load(s.dayKey, s.stored, c);
    });
    s.sources.designations.personalFolders = {"/home/me/Private", "/home/me/Taxes"};
    s.sources.designations.sites = {{"news.example", Designation::personal},
                                    {"github.com", Designation::work}};
    s.owners = benchOwnership(summary.things);
    return s;
  }();
  return store;
}

std::int64_t liveNow(const BenchDayStore& store) { return store.stored.back().end + 60'000; }

void BM_DaySnapshotLive(benchmark::State& state) {
  const BenchDayStore& store = liveDay();
  const BenchPanelStore panel;
  const std::int64_t now = liveNow(store);
  std::size_t segments = 0;
  for (auto _ : state) {
    const DaySnapshot snapshot = DaySnapshot::live(store, panel, now);
    segments = snapshot.segments.size();
    benchmark::DoNotOptimize(snapshot);
  }
  state.counters["segments"] = static_cast<double>(segments);
  state.counters["spans"] = static_cast<double>(store.sources.meetingSpans.size());
}

void BM_DayFactsInit(benchmark::State& state) {
  const BenchDayStore& store = liveDay();
  const DaySnapshot snapshot = DaySnapshot::live(store, BenchPanelStore(), liveNow(store));
  std::size_t pieces = 0;
  for (auto _ : state) {
    const DayFacts facts(snapshot);
    pieces = facts.pieces.size();
    benchmark::DoNotOptimize(facts);
  }
  state.counters["pieces"] = static_cast<double>(pieces);
  state.counters["meetings"] = static_cast<double>(snapshot.meetings.size());
}

// One unbroken run of 1,000 one-minute pieces: a stream holding four in five,
// two items the rest.
void BM_DayFactsStretchesOneRun(benchmark::State& state) {
  std::vector<DayFacts::Piece> pieces;
  const std::int64_t start = 1'700'000'000'000;
  for (std::int64_t i = 0; i < 1'000; ++i) {
    const DayFacts::WorkKey key = i % 5 == 0 ? DayFacts::WorkKey::item(i % 2) : DayFacts::WorkKey::stream(1);
    pieces.push_back({key, start + i * 60'000, start + (i + 1) * 60'000});
  }
  std::size_t stretches = 0;
  for (auto _ : state) {
    const auto result = DayFacts::stretchesOf(pieces, {});
    stretches = result.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["stretches"] = static_cast<double>(stretches);
}

// The history grown to 5,000 spans and 20,000 events, spread over its days.
void growMeetingHistory(Connection& c, const testing::YearHistorySummary& summary) {
  const std::int64_t first = *c.queryInt64("SELECT MIN(start_ts) FROM blocks");
  const std::int64_t last = *c.queryInt64("SELECT MAX(end_ts) FROM blocks");
  const std::int64_t spanCount = *c.queryInt64("SELECT COUNT(*) FROM meeting_spans");
  const std::int64_t eventCount = *c.queryInt64("SELECT COUNT(*) FROM events");
  std::uint64_t seed = 88'172'645'463'325'252ULL;
  auto next = [&seed](std::int64_t below) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return static_cast<std::int64_t>(seed % static_cast<std::uint64_t>(below));
  };
  for (std::int64_t i = eventCount; i < 20'000; ++i) {
    const std::int64_t start = first + next(last - first) / 900'000 * 900'000;
    const std::int64_t end = start + (1 + next(8)) * 900'000;
    c.runWith(
        "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, attendee_count, "
        "availability, self_organized, updated_at, is_all_day, deletion_state) "
        "VALUES (?, 'bench', 'Bench event', '[]', ?, ?, ?, 2, 'busy', 0, 0, ?, ?)",
        "bench-" + std::to_string(i), start, end, summary.firstDay, next(40) == 0 ? 1 : 0,
        next(20) == 0 ? "deleted" : "active");
  }
  for (std::int64_t i = spanCount; i < 5'000; ++i) {
    const std::int64_t start = first + next(last - first);
    c.runWith("INSERT INTO meeting_spans (source, start_ts, end_ts, day) VALUES ('zoom', ?, ?, ?)", start,
              start + (5 + next(55)) * 60'000, summary.firstDay);
  }
}

// Arg 0: every link cleared before the pass (5,000 writes); 1: the pass
// after a sync that moved nothing (no writes).
void BM_LinkMeetingSpansToEvents(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  queue->write([&](Connection& c) { growMeetingHistory(c, copy.summary()); });
  queue->write([](Connection& c) { linkMeetingSpansToEvents(c); });
  std::size_t changed = 0;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      state.PauseTiming();
      queue->write([](Connection& c) { c.execute("UPDATE meeting_spans SET event_id = NULL"); });
      state.ResumeTiming();
    }
    changed = queue->write([](Connection& c) { return linkMeetingSpansToEvents(c).size(); });
  }
  state.counters["changed"] = static_cast<double>(changed);
  state.counters["spans"] = static_cast<double>(
      *queue->read([](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM meeting_spans"); }));
  state.counters["events"] = static_cast<double>(
      *queue->read([](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM events"); }));
}

BENCHMARK(BM_DaySnapshotLive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayFactsInit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayFactsStretchesOneRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkMeetingSpansToEvents)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
