// The one-time category passes on a history that has never run them, as a
// journal of an older version meets them at its first open: the year
// generator's history at 100,000 and 1,000,000 blocks, straight from the
// generator (no pass has marked it done). The 1 M history holds 99,000
// Audio, Video and Reference blocks under about 30,000 distinct app, site
// and URL keys; 8,600 of its Audio blocks have no site.
//
// BM_MediaReferenceBlocks: the re-derivation of the Audio, Video and
// Reference blocks alone, in one write. Counters: keys (distinct keys read),
// moved (blocks whose category it changed).
// BM_OneTimeCategoryPasses: the three passes as the open runs them, each in
// a write of its own, with the app's built-in site table and without the
// work-type reclassification the app adds to the rename pass. Counters:
// rename_s, subject_s, personal_s (each pass's time).
//
// Both print a digest of every block's and site's category afterwards to
// stderr: a change to how the passes write must leave it as it was.
//
// Every iteration works on a fresh copy (0.5 GB at 1 M under
// <temp>/orlune-bench). Run one size with --benchmark_filter=blocks:1000000.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/sites/site_category_inference.h"
#include "settings/category_migrations.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

testing::YearHistoryShape migrationBenchShape(benchmark::State& state) {
  return testing::YearHistoryShape::scaled(static_cast<double>(state.range(0)) / 300'000.0);
}

CategoryMigrationServices migrationBenchServices() {
  CategoryMigrationServices services;
  services.builtInSiteCategory = [](std::string_view domain) { return builtInSiteCategory(domain); };
  // No desktop entries are read: the generated apps have no paths.
  services.applicationCategoryType = [](std::string_view) { return std::optional<std::string>(); };
  services.nowMs = [] { return std::int64_t{0}; };
  services.currentCalendar = [] { return Calendar::utc(); };
  return services;
}

// A working copy opened as the app opens its journal.
std::unique_ptr<DatabaseQueue> openMigrationBenchCopy(const testing::YearHistoryCopy& copy) {
  auto queue = DatabaseQueue::open(copy.path());
  queue->writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA secure_delete = ON"); });
  return queue;
}

std::int64_t mediaReferenceKeys(DatabaseQueue& queue) {
  return queue.read([](Connection& c) {
    return c
        .queryInt64(
            "SELECT COUNT(*) FROM (SELECT DISTINCT app_name, bundle_id, site_domain, url FROM blocks "
            "WHERE category IN ('Audio', 'Video', 'Reference'))")
        .value_or(0);
  });
}

// Prints a digest of every block's and site's category, to compare the
// result of one way of writing with another's.
void printCategoryDigest(DatabaseQueue& queue, const char* step, std::int64_t blocks) {
  const std::uint64_t digest = queue.read([](Connection& c) {
    std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
    const auto add = [&](const std::string& text) {
      for (unsigned char ch : text) {
        hash ^= ch;
        hash *= 1099511628211ULL;
      }
    };
    c.forEach("SELECT id, category FROM blocks ORDER BY id", {}, [&](const Row& row) {
      add(std::to_string(row.int64("id")) + "=" + row.text("category") + ";");
    });
    c.forEach("SELECT domain, category FROM site_identity ORDER BY domain", {}, [&](const Row& row) {
      add(row.text("domain") + "=" + row.optionalText("category").value_or("<null>") + ";");
    });
    return hash;
  });
  std::fprintf(stderr, "category_migrations_bench: %s at %lld blocks: categories digest %016llx\n", step,
               static_cast<long long>(blocks), static_cast<unsigned long long>(digest));
}

void BM_MediaReferenceBlocks(benchmark::State& state) {
  const CategoryMigrationServices services = migrationBenchServices();
  std::int64_t keys = 0;
  std::int64_t moved = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = std::make_unique<testing::YearHistoryCopy>(migrationBenchShape(state));
    auto queue = openMigrationBenchCopy(*copy);
    keys = mediaReferenceKeys(*queue);
    queue->write([](Connection& c) {
      c.execute(
          "CREATE TEMP TABLE bench_categories AS SELECT id, category FROM blocks "
          "WHERE category IN ('Audio', 'Video', 'Reference')");
    });
    state.ResumeTiming();

    queue->write([&](Connection& c) { rederiveMediaReferenceBlocks(c, services); });

    state.PauseTiming();
    moved = queue->read([](Connection& c) {
      return c
          .queryInt64(
              "SELECT COUNT(*) FROM bench_categories AS b JOIN blocks ON blocks.id = b.id "
              "WHERE blocks.category IS NOT b.category")
          .value_or(0);
    });
    printCategoryDigest(*queue, "media and reference blocks", state.range(0));
    queue.reset();
    copy.reset();
    state.ResumeTiming();
  }
  state.counters["keys"] = static_cast<double>(keys);
  state.counters["moved"] = static_cast<double>(moved);
}

void BM_OneTimeCategoryPasses(benchmark::State& state) {
  const auto passes = oneTimeCategoryPasses(migrationBenchServices());
  double seconds[3] = {0, 0, 0};
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = std::make_unique<testing::YearHistoryCopy>(migrationBenchShape(state));
    auto queue = openMigrationBenchCopy(*copy);
    state.ResumeTiming();

    for (std::size_t i = 0; i < passes.size() && i < 3; ++i) {
      const auto began = std::chrono::steady_clock::now();
      queue->write([&](Connection& c) { (void)passes[i](c); });
      seconds[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }

    state.PauseTiming();
    printCategoryDigest(*queue, "three passes", state.range(0));
    queue.reset();
    copy.reset();
    state.ResumeTiming();
  }
  state.counters["rename_s"] = seconds[0];
  state.counters["subject_s"] = seconds[1];
  state.counters["personal_s"] = seconds[2];
}

BENCHMARK(BM_MediaReferenceBlocks)
    ->ArgName("blocks")
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneTimeCategoryPasses)
    ->ArgName("blocks")
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlune
