// The Settings pages' database and search work on the generated history of
// one million blocks (500 days of 2,000 blocks): the designation candidates
// of the last 30 days (read on the database queue, never on the main
// thread), one keystroke of the search over 5,000 candidates, and the
// re-filing of one site's 50,000 blocks with its override in one write.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/derived_day_writers.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/block_recategorization.h"
#include "history_fixture.h"
#include "model/streams/designation_store.h"
#include "settings/category_override_store.h"
#include "ui/settings/personal_work_lists.h"

namespace orlune {
namespace {

const std::filesystem::path& millionBlocks() {
  static const auto path = bench::historyFixture("days-of-2000", bench::HistoryShape{1'000'000, 2'000});
  return path;
}

void BM_DesignationCandidatesMillionBlocks(benchmark::State& state) {
  auto queue = DatabaseQueue::open(millionBlocks());
  const std::int64_t now =
      queue->read([](Connection& c) { return c.queryInt64("SELECT MAX(end_ts) FROM blocks").value_or(0); });
  const std::int64_t windowStart = now - DesignationStore::kCandidateWindowMs;
  std::size_t count = 0;
  for (auto _ : state) {
    const auto candidates =
        queue->read([&](Connection& c) { return DesignationStore::loadCandidates(windowStart, {}, c); });
    count = candidates.size();
    benchmark::DoNotOptimize(count);
  }
  state.counters["candidates"] = static_cast<double>(count);
}
BENCHMARK(BM_DesignationCandidatesMillionBlocks)->Unit(benchmark::kMillisecond);

std::vector<DesignationCandidate> fiveThousandCandidates() {
  const char* const words[] = {"Café", "docs", "Straße", "mail",   "Ärzte",
                               "news", "shop", "bank",   "travel", "code"};
  std::vector<DesignationCandidate> out;
  for (int i = 0; i < 5'000; ++i) {
    const auto kind = i % 3 == 0 ? DesignationOverrides::Kind::app : DesignationOverrides::Kind::site;
    const std::string word = words[i % 10];
    out.push_back({kind, word + std::to_string(i) + ".example.org",
                   i % 4 == 0 ? std::optional<std::string>()
                              : std::optional<std::string>(word + " " + std::to_string(i)),
                   5'000'000 - i, "News"});
  }
  return out;
}

// One keystroke: the lists for the search typed so far.
void BM_CandidateSearchKeystroke(benchmark::State& state) {
  const auto candidates = fiveThousandCandidates();
  const CandidateSearchIndex index(candidates);
  const std::string typed[] = {"c", "ca", "caf", "cafe", "CAFÉ 1", "straße", "arzte", "zzz"};
  std::size_t i = 0;
  for (auto _ : state) {
    const auto lists = personalWorkLists(candidates, index, typed[i++ % std::size(typed)], {});
    benchmark::DoNotOptimize(lists.lists.size());
  }
}
BENCHMARK(BM_CandidateSearchKeystroke)->Unit(benchmark::kMicrosecond);

// The one write that files a site for past and future time: its override
// and its 50,000 blocks (github.com cut down to that many), alternating
// between two categories so every pass changes every block.
void BM_RefileSiteOfFiftyThousandBlocks(benchmark::State& state) {
  static bench::WorkingCopy copy(millionBlocks(), "settings-refile");
  auto queue = DatabaseQueue::open(copy.path());
  queue->write([](Connection& c) {
    c.run(
        "UPDATE blocks SET site_domain = 'github.org' WHERE site_domain = 'github.com' AND id > "
        "(SELECT id FROM blocks WHERE site_domain = 'github.com' ORDER BY id LIMIT 1 OFFSET 49999)");
  });
  const std::int64_t blocks = queue->read([](Connection& c) {
    return c.queryInt64("SELECT COUNT(*) FROM blocks WHERE site_domain = 'github.com'").value_or(0);
  });
  NoDerivedDayWriters writers;
  bool flip = false;
  for (auto _ : state) {
    const std::string category = (flip = !flip) ? "Reference" : "Development";
    queue->write([&](Connection& c) {
      CategoryOverrideStore::saveOverrides({}, {{"github.com", category}}, c);
      benchmark::DoNotOptimize(recategorizeSiteBlocks(c, "github.com", category, bench::kHistoryFirstStart,
                                                      Calendar::utc(), writers));
    });
  }
  state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_RefileSiteOfFiftyThousandBlocks)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace orlune
