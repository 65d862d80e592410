// The stream linker's first passes over a year of recorded history: 300,000
// blocks over 365 days, 40,000 things of which 30,000 carry anchors naming
// 400 projects (every one of them qualifies), 20,000 copy edges. Measured:
// loading the three inputs, and word match over every pair of qualified
// anchors. Generated once into a temporary folder.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/streams/anchor_chains.h"
#include "model/streams/linker_inputs.h"
#include "model/streams/word_match.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

constexpr int kDays = 365;
constexpr int kBlocks = 300'000;
constexpr int kThings = 40'000;
constexpr int kAnchoredThings = 30'000;
constexpr int kProjects = 400;
constexpr int kCopyEdges = 20'000;
constexpr std::int64_t kFirstDayMs = 1'704'067'200'000;  // 2024-01-01T00:00:00Z
constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kNowMs = kFirstDayMs + kDays * kDayMs;

// Project words: some shared by many projects, some by exactly two.
const char* const kWords[] = {"billing", "search", "ingest",  "mobile", "portal", "infra",  "payments",
                              "reports", "auth",   "gateway", "sync",   "export", "import", "ledger"};

std::string projectAnchor(int p) {
  return std::string(kWords[p % 14]) + "-" + "part" + std::to_string(p / 2) + "-" + kWords[(p / 14) % 14];
}

void fillLinkerYear(Connection& c) {
  std::uint64_t seed = 7;
  auto next = [&seed](std::uint64_t bound) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((seed >> 33) % bound);
  };
  for (int i = 0; i < kThings; ++i) {
    std::optional<std::string> anchors;
    std::optional<std::string> root;
    if (i < kAnchoredThings) {
      const int p = i % kProjects;
      anchors = "[\"" + projectAnchor(p) + "\"" +
                (i % 5 == 0 ? ",\"" + projectAnchor((p + 1) % kProjects) + "\"" : "") + "]";
      if (i % 3 == 0) root = "Project " + std::to_string(p);
    }
    c.runWith(
        "INSERT INTO things (identity_key, label, kind, anchors, project_root) VALUES (?, ?, 'document', ?, "
        "?)",
        "doc:" + std::to_string(i), "Doc " + std::to_string(i), anchors, root);
  }
  const int perDay = kBlocks / kDays + 1;
  int written = 0;
  for (int day = 0; day < kDays && written < kBlocks; ++day) {
    const std::string key = dayKey(kFirstDayMs + day * kDayMs, Calendar::utc());
    std::int64_t t = kFirstDayMs + day * kDayMs + 8 * 3'600'000;
    for (int b = 0; b < perDay && written < kBlocks; ++b, ++written) {
      const std::int64_t length = 5'000 + next(60'000);
      const bool web = next(10) < 5;
      std::optional<std::string> site;
      if (web) site = "site" + std::to_string(next(2'000)) + ".example";
      std::optional<std::int64_t> thing;
      if (next(10) < 8) thing = 1 + next(kThings);
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id,\n"
          "                    site_domain) VALUES (?, ?, 'App', ?, 'Development', 'other', ?, ?, ?)",
          t, t + length, "org.example.app" + std::to_string(next(60)), key, thing, site);
      t += length + next(120'000);
    }
  }
  for (int i = 0; i < kCopyEdges; ++i) {
    c.runWith("INSERT INTO copy_edges (ts, day, from_key, to_key) VALUES (?, '2024-06-01', ?, ?)",
              kFirstDayMs + i * 1000, "doc:" + std::to_string(next(kThings)),
              "doc:" + std::to_string(next(kThings)));
  }
}

DatabaseQueue& linkerYearDatabase() {
  static const fs::path folder = fs::temp_directory_path() / "orlune-linker-inputs-bench";
  static std::unique_ptr<DatabaseQueue> queue = [] {
    const fs::path file = folder / "journal.db";
    fs::create_directories(folder);
    if (!fs::exists(file)) {
      const fs::path partial = folder / "partial.db";
      fs::remove(partial);
      auto q = DatabaseQueue::open(partial);
      NoMigrationRepairs repairs;
      const MigrationContext context{&repairs, [] { return kNowMs; }, [] { return Calendar::utc(); }};
      orluneMigrator(context).migrate(*q);
      q->write([](Connection& c) { fillLinkerYear(c); });
      q->writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
      q.reset();
      fs::rename(partial, file);
    }
    return DatabaseQueue::open(file);
  }();
  return *queue;
}

void BM_LinkerInputsLoadYear(benchmark::State& state) {
  DatabaseQueue& database = linkerYearDatabase();
  std::size_t things = 0;
  for (auto _ : state) {
    database.read([&](Connection& c) {
      auto inputs = linker::loadLinkerInputs(c);
      things = inputs.anchoredThings.size();
      benchmark::DoNotOptimize(inputs);
    });
  }
  state.counters["anchored_things"] = static_cast<double>(things);
}
BENCHMARK(BM_LinkerInputsLoadYear)->Unit(benchmark::kMillisecond);

template <auto Load>
void BM_LinkerInputYear(benchmark::State& state) {
  DatabaseQueue& database = linkerYearDatabase();
  for (auto _ : state) {
    database.read([&](Connection& c) {
      auto loaded = Load(c);
      benchmark::DoNotOptimize(loaded);
    });
  }
}
std::vector<AnchoredThing> loadAnchoredThingsOnly(Connection& c) { return linker::loadAnchoredThings(c); }
std::vector<CopyEdge> loadCopyEdgesOnly(Connection& c) { return linker::loadCopyEdges(c); }

BENCHMARK(BM_LinkerInputYear<&loadAnchoredThingsOnly>)
    ->Name("BM_LoadAnchoredThingsYear")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkerInputYear<&linker::loadBlockIndex>)
    ->Name("BM_LoadBlockIndexYear")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkerInputYear<&loadCopyEdgesOnly>)
    ->Name("BM_LoadCopyEdgesYear")
    ->Unit(benchmark::kMillisecond);

void BM_WordMatchYear(benchmark::State& state) {
  DatabaseQueue& database = linkerYearDatabase();
  std::vector<AnchoredThing> anchored;
  linker::BlockIndex index;
  std::vector<CopyEdge> edges;
  database.read([&](Connection& c) {
    anchored = linker::loadAnchoredThings(c);
    index = linker::loadBlockIndex(c);
    edges = linker::loadCopyEdges(c);
  });
  const auto qualified = linker::qualifyAnchors(anchored, {}, index);
  const auto context = ContinuityRuns::makeContext(index.allSpans);
  std::size_t pairs = 0;
  for (auto _ : state) {
    pairs = linker::confirmWordMatches(qualified, index, context, edges).size();
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["qualified_anchors"] = static_cast<double>(qualified.size());
  state.counters["confirmed_pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_WordMatchYear)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlune
