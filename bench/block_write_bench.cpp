// Closing one captured block (thing upsert + block insert in one write) in
// histories of 200,000 and 1,000,000 blocks, as capture writes them: across
// many days, applications and sites, new and known things, links through the
// URL sanitiser. The cost must not grow with history nor with the longest
// block stored (a 30-day or 365-day block, as a clock jump leaves), and the
// log's checkpoints must not land on the writer (p99 under 5 ms).
//
// Arguments: blocks in the history, days of the longest stored block (0: no
// long block), background checkpoints (1) or SQLite's own on the writer (0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "database/records/block_row.h"
#include "database/sql/wal_checkpointer.h"
#include "database/writes/captured_block_writes.h"
#include "history_fixture.h"
#include "things/url_sanitizer.h"

namespace {

using namespace orlune;
using namespace orlune::bench;

// The things area's URL sanitiser, as the production wiring hands it in.
class SanitiserLinks final : public CapturedLinkCleaner {
 public:
  std::optional<std::string> sanitizedURL(std::string_view url) const override {
    return orlune::sanitizedURL(url);
  }
  std::string sanitizeURLsInText(std::string_view text) const override {
    return orlune::sanitizeURLsInText(text);
  }
};

struct CaptureProfile {
  const char* appName;
  const char* bundleID;
  const char* category;
  const char* activityType;
  const char* workType;
  const char* site;
};

const CaptureProfile kCaptureProfiles[] = {
    {"Code", "com.visualstudio.code", "Development", "app", "Coding", nullptr},
    {"Firefox", "org.mozilla.firefox", "Development", "browsing", "Coding", "github.com"},
    {"Terminal", "org.gnome.Terminal", "Development", "app", "Coding", nullptr},
    {"Firefox", "org.mozilla.firefox", "Reference", "browsing", "Reading", "docs.example"},
    {"Chat", "com.slack.Slack", "Communication", "app", "Messaging", nullptr},
};

void BM_RecordCapturedBlock(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::int64_t longestDays = state.range(1);
  const bool background = state.range(2) != 0;
  HistoryShape shape;
  shape.blocks = count;
  WorkingCopy work(historyFixture("history", shape), "block-write");
  Connection::Options options;
  options.backgroundCheckpoints = background;
  auto queue = DatabaseQueue::open(work.path(), options);
  std::int64_t clock =
      queue->read([](Connection& c) { return c.queryInt64("SELECT MAX(end_ts) FROM blocks"); }).value_or(0);
  if (longestDays > 0) {
    // Ends before the latest block, as a block written across a clock jump.
    queue->write([&](Connection& c) {
      const std::int64_t end = clock - kDayMs;
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
          "VALUES (?, ?, 'Code', 'com.visualstudio.code', 'Development', 'app', ?)",
          end - longestDays * kDayMs, end, dayKeyOf(end - longestDays * kDayMs));
    });
  }
  SanitiserLinks links;
  std::vector<double> millis;
  millis.reserve(static_cast<std::size_t>(state.max_iterations));
  std::uint64_t seed = 99;
  auto next = [&seed](std::uint64_t n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return (seed >> 33) % n;
  };
  int i = 0;
  for (auto _ : state) {
    const CaptureProfile& p = kCaptureProfiles[next(std::size(kCaptureProfiles))];
    // A new day every 300 blocks: the history spans many days.
    if (i % 300 == 299) clock += 14 * 3'600'000;
    BlockRow row;
    row.appName = p.appName;
    row.bundleID = p.bundleID;
    row.category = p.category;
    row.activityType = p.activityType;
    row.workType = p.workType;
    // Every fifth block starts a little before the last end: the truncation runs.
    row.start = (i % 5 == 0) ? clock - 500 : clock + static_cast<std::int64_t>(next(3'000));
    row.end = row.start + 5'000 + static_cast<std::int64_t>(next(115'000));
    const std::string page = std::to_string(next(5'000));
    if (p.site != nullptr) {
      row.siteDomain = std::string(p.site);
      // One link in ten carries credentials for the sanitiser to remove.
      row.url = (i % 10 == 0 ? "https://bot:token@" : "https://") + std::string(p.site) + "/org/repo/pull/" +
                page + "?tab=files#diff-" + page;
      row.windowTitle = "Pull request " + page + " · org/repo — Firefox";
    } else {
      row.siteDomain.reset();
      row.url.reset();
      row.windowTitle = "main.cpp — project " + std::to_string(i % 50);
    }
    // One thing in four is new; the others come back.
    const std::string key =
        (i % 4 == 0) ? "doc:new/" + std::to_string(i) : "doc:bench/" + std::to_string(next(kHistoryThings));
    CapturedThing thing{key, "Document " + page, "doc", std::string(R"(["a"])"), std::nullopt};
    const CapturedBlockContext context{links, Calendar::utc()};
    const auto began = std::chrono::steady_clock::now();
    auto outcome = recordCapturedBlock(*queue, row, thing, context);
    const auto took = std::chrono::steady_clock::now() - began;
    millis.push_back(std::chrono::duration<double, std::milli>(took).count());
    if (!outcome.result.inserted) state.SkipWithError("block not inserted");
    clock = row.end;
    ++i;
  }
  std::sort(millis.begin(), millis.end());
  if (!millis.empty()) {
    state.counters["p50_ms"] = millis[millis.size() / 2];
    state.counters["p99_ms"] = millis[std::min(millis.size() - 1, millis.size() * 99 / 100)];
    state.counters["max_ms"] = millis.back();
  }
  if (queue->checkpointer() != nullptr) {
    state.counters["bg_checkpoints"] = static_cast<double>(queue->checkpointer()->checkpointsRun());
  }
}

BENCHMARK(BM_RecordCapturedBlock)
    ->ArgNames({"blocks", "longest_days", "bg_checkpoint"})
    ->Args({200'000, 0, 1})
    ->Args({1'000'000, 0, 1})
    ->Args({1'000'000, 30, 1})
    ->Args({1'000'000, 365, 1})
    ->Args({1'000'000, 0, 0})
    ->Iterations(3'000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
