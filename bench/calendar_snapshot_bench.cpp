// One calendar snapshot written into a database that already holds 10,500
// events outside the window: 1,500 events in the window (attendees, people
// on), so that 12,000 are stored afterwards. "Cold" writes them into the
// database for the first time; "identical re-run" writes the same list again
// (no epoch change). The template database is generated once into
// /tmp/orlune-calendar-bench and copied for every cold measurement.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calendar/calendar_snapshot_write.h"
#include "calendar/meeting_span_linker.h"
#include "database/derived_day_writers.h"
#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kNowMs = 1'718'000'000'000;
constexpr std::int64_t kHalfWindowMs = 1'209'600'000;
constexpr std::int64_t kWindowStart = kNowMs - kHalfWindowMs;
constexpr std::int64_t kWindowEnd = kNowMs + kHalfWindowMs;
constexpr int kStoredOutside = 10'500;
constexpr int kInWindow = 1'500;
constexpr std::int64_t kHourMs = 3'600'000;

const fs::path kBenchFolder = "/tmp/orlune-calendar-bench";

CalendarEventData benchEvent(int i, std::int64_t start) {
  CalendarEventData event;
  event.eventKey = "uid-" + std::to_string(i) + "@" + std::to_string(start);
  event.calendarID = "cal-" + std::to_string(i % 6);
  event.title = "Project " + std::to_string(i % 40) + " review: roadmap sync";
  event.start = start;
  event.end = start + kHourMs;
  event.recurrenceID = i % 3 == 0 ? std::optional<std::string>(std::string(64, 'a')) : std::nullopt;
  event.attendeeCount = 4;
  event.attendeeIdentities = {"Ada Lovelace", "mailto:bob@example.com", "Carol " + std::to_string(i % 50)};
  event.otherAttendeeCount = 3;
  event.availability = "busy";
  event.responseStatus = "accepted";
  event.sourceID = "vdir:/home/me/calendars";
  event.organizerStatus = CalendarOrganizerStatus::other;
  event.hasVideoLink = i % 2 == 0;
  event.calendarColorHex = "#1A2B3C";
  event.calendarTitle = "Work";
  return event;
}

std::vector<CalendarEventData> makeWindowEvents(int count) {
  std::vector<CalendarEventData> list;
  const std::int64_t step = (2 * kHalfWindowMs - 2 * kHourMs) / count;
  for (int i = 0; i < count; ++i) list.push_back(benchEvent(i, kWindowStart + kHourMs + i * step));
  return list;
}

const std::vector<CalendarEventData>& windowEvents() {
  static const std::vector<CalendarEventData> events = makeWindowEvents(kInWindow);
  return events;
}

std::unique_ptr<DatabaseQueue> openMigrated(const fs::path& file) {
  auto queue = DatabaseQueue::open(file);
  NoMigrationRepairs repairs;
  const MigrationContext context{&repairs, [] { return kNowMs; }, [] { return Calendar::utc(); }};
  orluneMigrator(context).migrate(*queue);
  return queue;
}

void writeSnapshot(DatabaseQueue& queue, std::int64_t observedAt,
                   const std::vector<CalendarEventData>& events = windowEvents()) {
  NoMeetingSpanLinker linker;
  NoDerivedDayWriters derived;
  queue.write([&](Connection& c) {
    const auto generation = insertCheckingGeneration(c, kWindowStart, kWindowEnd, observedAt, 3);
    writeCalendarSnapshot(c, {kWindowStart, kWindowEnd, &events, observedAt, generation, {}}, Calendar::utc(),
                          {linker, derived});
  });
}

const fs::path& templateDatabase() {
  static const fs::path path = [] {
    fs::create_directories(kBenchFolder);
    const auto file = kBenchFolder / "template.db";
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
    auto queue = openMigrated(file);
    queue->write([](Connection& c) {
      c.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('peopleEnabled', '1')");
      for (int i = 0; i < kStoredOutside; ++i) {
        // A year of older events before the window.
        const std::int64_t start = kWindowStart - (i + 1) * 50 * 60'000LL - 400 * kHourMs;
        c.runWith(
            "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, "
            "attendee_count, "
            "attendee_identities, attendee_identity_signal_version, availability, self_organized, "
            "updated_at, "
            "organizer_status, last_seen_generation) VALUES (?, 'cal-1', 'Older meeting', '[\"older\"]', ?, "
            "?, "
            "'2024-01-01', 2, '[\"Ada\"]', 1, 'busy', 0, 0, 'other', 1)",
            "old-" + std::to_string(i) + "@" + std::to_string(start), start, start + kHourMs);
      }
    });
    queue->writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
    return file;
  }();
  return path;
}

fs::path freshCopy(int n) {
  const auto file = kBenchFolder / ("run-" + std::to_string(n) + ".db");
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
  fs::copy_file(templateDatabase(), file);
  return file;
}

void BM_CalendarSnapshotCold(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto queue = DatabaseQueue::open(freshCopy(n++ % 2));
    queue->read([](Connection& c) { c.queryInt64("SELECT COUNT(*) FROM events"); });  // warm the file
    state.ResumeTiming();
    writeSnapshot(*queue, kNowMs);
    state.PauseTiming();
    queue.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CalendarSnapshotCold)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CalendarSnapshotIdenticalReRun(benchmark::State& state) {
  auto queue = DatabaseQueue::open(freshCopy(2));
  writeSnapshot(*queue, kNowMs);
  std::int64_t observedAt = kNowMs;
  for (auto _ : state) writeSnapshot(*queue, ++observedAt);
  state.counters["stored"] = static_cast<double>(
      queue->read([](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM events"); }).value_or(0));
}
BENCHMARK(BM_CalendarSnapshotIdenticalReRun)->Unit(benchmark::kMillisecond)->Iterations(10);

// A calendar folder with far more events than anyone keeps in four weeks:
// the first write and an identical re-run.
void BM_CalendarSnapshotCrowdedWindow(benchmark::State& state) {
  const auto events = makeWindowEvents(static_cast<int>(state.range(0)));
  auto queue = DatabaseQueue::open(freshCopy(3));
  std::int64_t observedAt = kNowMs;
  writeSnapshot(*queue, observedAt, events);
  for (auto _ : state) writeSnapshot(*queue, ++observedAt, events);
}
BENCHMARK(BM_CalendarSnapshotCrowdedWindow)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace orlune
