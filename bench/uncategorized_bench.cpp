// The uncategorized list on a million-block history (the target: its fetch
// under 20 ms) read from the Other blocks' kept totals, against grouping the
// Other blocks themselves; and what keeping the totals adds to writing a
// block.
#include <benchmark/benchmark.h>

#include <memory>

#include "history_fixture.h"
#include "stores/excluded_things.h"
#include "stores/uncategorized_item.h"

namespace {

using namespace orlune;

// A million blocks, a ninth of them filed under Other, spread over 400
// applications and 200 sites so that the grouping has real groups.
struct UncategorizedHistory {
  bench::WorkingCopy copy{bench::historyFixture("days", bench::HistoryShape{}), "uncategorized"};
  std::unique_ptr<DatabaseQueue> queue = DatabaseQueue::open(copy.path());

  UncategorizedHistory() {
    queue->write([](Connection& c) {
      c.run(
          "UPDATE blocks SET app_name = 'Tool ' || (id % 400), bundle_id = 'org.example.tool' || (id % 400), "
          "site_domain = CASE WHEN id % 3 = 0 THEN 'site' || (id % 200) || '.example' END "
          "WHERE category = 'Other'");
      c.run("ANALYZE");
    });
  }
};

UncategorizedHistory& uncategorizedHistory() {
  static UncategorizedHistory history;
  return history;
}

void BM_UncategorizedFetch(benchmark::State& state) {
  auto& history = uncategorizedHistory();
  std::size_t count = 0;
  for (auto _ : state) {
    history.queue->read([&](Connection& c) { count = fetchUncategorized(20, {}, c).size(); });
  }
  state.counters["items"] = static_cast<double>(count);
  state.counters["otherBlocks"] = static_cast<double>(*history.queue->read(
      [](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM blocks WHERE category = 'Other'"); }));
}
BENCHMARK(BM_UncategorizedFetch)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same list grouped straight from the blocks, as the totals replace.
void BM_UncategorizedFromBlocks(benchmark::State& state) {
  auto& history = uncategorizedHistory();
  const std::string query =
      "SELECT COALESCE(site_domain, app_name) AS grp, MAX(site_domain) AS site_domain, MAX(app_name) AS "
      "app_name, "
      "MAX(app_path) AS app_path, MAX(bundle_id) AS bundle_id, SUM(end_ts - start_ts) AS total FROM blocks b "
      "WHERE category = ? AND " +
      std::string(excludedAppsClause()) + " GROUP BY grp HAVING total > 60000 ORDER BY total DESC LIMIT ?";
  SqlArguments arguments{std::string("Other")};
  for (auto& argument : excludedAppsArguments()) arguments.push_back(std::move(argument));
  arguments.emplace_back(std::int64_t{20});
  for (auto _ : state) {
    std::size_t rows = 0;
    history.queue->read([&](Connection& c) { c.forEach(query, arguments, [&](const Row&) { ++rows; }); });
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_UncategorizedFromBlocks)->Unit(benchmark::kMillisecond)->MinTime(2);

// Writing one block in its own transaction, Other (its totals kept) or not.
void BM_BlockInsert(benchmark::State& state) {
  auto& history = uncategorizedHistory();
  const char* category = state.range(0) != 0 ? "Other" : "Development";
  std::int64_t start = 1'900'000'000'000;
  for (auto _ : state) {
    history.queue->write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
          "VALUES (?, ?, 'Bench', 'org.example.bench', ?, 'app', '2030-03-17')",
          start, start + 30'000, category);
    });
    start += 31'000;
  }
}
BENCHMARK(BM_BlockInsert)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
