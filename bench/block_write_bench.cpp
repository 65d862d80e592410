// Closing one captured block (thing upsert + block insert in one write) in
// databases holding 200,000 and 1,000,000 blocks. The cost must not grow
// with history: the latest-end lookup reads only indexes.
//
// The fixtures are built once with bulk inserts in one transaction and kept
// under /tmp; every run works on a fresh copy of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/records/block_row.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/writes/captured_block_writes.h"

namespace {

using namespace orlune;

constexpr std::int64_t kFirstStart = 1'600'000'000'000;  // 2020-09-13
constexpr int kThingCount = 40'000;

// Links pass through unchanged: the bench measures the database work.
class PassThroughLinks final : public CapturedLinkCleaner {
 public:
  std::optional<std::string> sanitizedURL(std::string_view url) const override { return std::string(url); }
  std::string sanitizeURLsInText(std::string_view text) const override { return std::string(text); }
};

std::filesystem::path fixtureFolder() {
  return std::filesystem::temp_directory_path() / "orlune-block-write-bench";
}

// Blocks of 5 s to 10 min with small gaps, one of every 500 two hours long;
// returns the end of the last one.
std::int64_t fillBlocks(Connection& c, int count) {
  std::int64_t start = kFirstStart;
  std::uint64_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed >> 33;
  };
  for (int i = 0; i < kThingCount; ++i) {
    c.runWith("INSERT INTO things (identity_key, label, kind, anchors) VALUES (?, ?, 'doc', '[\"a\"]')",
              "doc:bench/" + std::to_string(i), "Document " + std::to_string(i));
  }
  std::int64_t end = start;
  for (int i = 0; i < count; ++i) {
    const std::int64_t length =
        (i % 500 == 0) ? 7'200'000 : 5'000 + static_cast<std::int64_t>(next() % 595'000);
    end = start + length;
    c.runWith(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, url, category, "
        "activity_type, "
        "day, thing_id, site_domain, work_type) VALUES (?, ?, 'Browser', 'org.example.browser', ?, ?, "
        "'Work', "
        "'browsing', ?, ?, 'docs.example', 'Reading')",
        start, end, "Design notes " + std::to_string(i % 997) + " — Browser",
        "https://docs.example/page/" + std::to_string(i % 3001), "2024-01-01",
        static_cast<std::int64_t>(1 + next() % kThingCount));
    start = end + static_cast<std::int64_t>(next() % 20'000);
  }
  return end;
}

// A migrated database with `count` blocks, built once and cached.
std::filesystem::path fixture(int count) {
  std::filesystem::create_directories(fixtureFolder());
  auto path = fixtureFolder() / ("blocks-" + std::to_string(count) + ".db");
  if (std::filesystem::exists(path)) return path;
  auto building = path;
  building += ".building";
  std::filesystem::remove(building);
  {
    auto queue = DatabaseQueue::open(building);
    NoMigrationRepairs repairs;
    const MigrationContext context{&repairs, [] { return kFirstStart; }, [] { return Calendar::utc(); }};
    orluneMigrator(context).migrate(*queue);
    queue->write([&](Connection& c) { fillBlocks(c, count); });
    queue->writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
  }
  std::filesystem::rename(building, path);
  return path;
}

void BM_RecordCapturedBlock(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto work = fixtureFolder() / ("work-" + std::to_string(count) + ".db");
  for (const char* suffix : {"", "-wal", "-shm"}) {
    auto file = work;
    file += suffix;
    std::filesystem::remove(file);
  }
  std::filesystem::copy_file(fixture(count), work);
  auto queue = DatabaseQueue::open(work);
  PassThroughLinks links;
  std::int64_t start =
      queue->read([](Connection& c) { return c.queryInt64("SELECT MAX(end_ts) FROM blocks"); })
          .value_or(kFirstStart);
  const CapturedBlockContext context{links, Calendar::utc(), 0};

  BlockRow row;
  row.appName = "Editor";
  row.bundleID = "org.example.editor";
  row.category = "Work";
  row.activityType = "app";
  row.workType = "Coding";
  row.siteDomain = std::nullopt;
  std::vector<double> millis;
  millis.reserve(static_cast<std::size_t>(state.max_iterations));
  int i = 0;
  for (auto _ : state) {
    // Every fifth block starts a little before the last end, so the
    // truncation path runs too.
    row.start = (i % 5 == 0) ? start - 500 : start + 200;
    row.end = row.start + 30'000;
    row.windowTitle = "main.cpp — project " + std::to_string(i % 50);
    row.url = std::nullopt;
    CapturedThing thing{"doc:bench/" + std::to_string(i % 2'000), "main.cpp " + std::to_string(i % 2'000),
                        "doc", std::string(R"(["a"])"), std::nullopt};
    CapturedBlockContext now{links, context.calendar, row.end};
    const auto began = std::chrono::steady_clock::now();
    auto outcome = recordCapturedBlock(*queue, row, thing, now);
    const auto took = std::chrono::steady_clock::now() - began;
    millis.push_back(std::chrono::duration<double, std::milli>(took).count());
    if (!outcome.result.inserted) state.SkipWithError("block not inserted");
    start = row.end;
    ++i;
  }
  std::sort(millis.begin(), millis.end());
  if (!millis.empty()) {
    state.counters["p50_ms"] = millis[millis.size() / 2];
    state.counters["p99_ms"] = millis[std::min(millis.size() - 1, millis.size() * 99 / 100)];
  }
  state.counters["blocks"] = count;
  queue.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) {
    auto file = work;
    file += suffix;
    std::filesystem::remove(file);
  }
}

BENCHMARK(BM_RecordCapturedBlock)
    ->Arg(200'000)
    ->Arg(1'000'000)
    ->Iterations(5'000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
