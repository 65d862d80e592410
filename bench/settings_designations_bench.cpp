// The Settings pages' database and search work on the generated history of
// one million blocks (500 days of 2,000 blocks): the designation candidates
// of the last 30 days (read on the database queue, never on the main
// thread), one keystroke of the search over 5,000 candidates, and the
// re-filing of one site's 50,000 blocks with its override in one write,
// between two categories and out of "Other".
#include <benchmark/benchmark.h>

#include <memory>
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

// The working copy the re-filing benchmarks write: github.com cut down to
// its first 50,000 blocks, the rest moved to github.org.
DatabaseQueue& refileDatabase() {
  static bench::WorkingCopy copy(millionBlocks(), "settings-refile");
  static const std::unique_ptr<DatabaseQueue> queue = [] {
    auto opened = DatabaseQueue::open(copy.path());
    opened->write([](Connection& c) {
      c.run(
          "UPDATE blocks SET site_domain = 'github.org' WHERE site_domain = 'github.com' AND id > "
          "(SELECT id FROM blocks WHERE site_domain = 'github.com' ORDER BY id LIMIT 1 OFFSET 49999)");
    });
    return opened;
  }();
  return *queue;
}

std::int64_t refiledSiteBlocks(DatabaseQueue& queue) {
  return queue.read([](Connection& c) {
    return c.queryInt64("SELECT COUNT(*) FROM blocks WHERE site_domain = 'github.com'").value_or(0);
  });
}

// The one write that files a site for past and future time: its override
// and its 50,000 blocks.
void refileSite(DatabaseQueue& queue, const std::string& category, DerivedDayWriters& writers) {
  queue.write([&](Connection& c) {
    CategoryOverrideStore::saveOverrides({}, {{"github.com", category}}, c);
    benchmark::DoNotOptimize(recategorizeSiteBlocks(c, "github.com", category, bench::kHistoryFirstStart,
                                                    Calendar::utc(), writers));
  });
}

// Alternating between two categories, so every pass changes every block.
void BM_RefileSiteOfFiftyThousandBlocks(benchmark::State& state) {
  DatabaseQueue& queue = refileDatabase();
  NoDerivedDayWriters writers;
  bool flip = false;
  for (auto _ : state) refileSite(queue, (flip = !flip) ? "Reference" : "Development", writers);
  state.counters["blocks"] = static_cast<double>(refiledSiteBlocks(queue));
}
BENCHMARK(BM_RefileSiteOfFiftyThousandBlocks)->Unit(benchmark::kMillisecond)->Iterations(10);

// What the Categories section does: the site's blocks start under "Other"
// (put there before each pass, untimed), so every moved block also leaves
// the totals kept of the blocks filed under "Other".
void BM_RefileSiteOfFiftyThousandBlocksOutOfOther(benchmark::State& state) {
  DatabaseQueue& queue = refileDatabase();
  NoDerivedDayWriters writers;
  for (auto _ : state) {
    state.PauseTiming();
    queue.write([](Connection& c) {
      c.run("UPDATE blocks SET category = 'Other' WHERE site_domain = 'github.com'");
    });
    state.ResumeTiming();
    refileSite(queue, "Development", writers);
  }
  state.counters["blocks"] = static_cast<double>(refiledSiteBlocks(queue));
}
BENCHMARK(BM_RefileSiteOfFiftyThousandBlocksOutOfOther)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace orlune
