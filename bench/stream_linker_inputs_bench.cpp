// The stream linker over a heavy user's year (the shared year-sized fixture:
// 300,000 blocks over 250 days, 40,000 things, 400 qualified anchors,
// 20,000 copy edges). Measured: loading the three inputs, word match over
// every pair of qualified anchors, co-occurrence widening of every unplanned
// thing against every plan, and rewriting 30,000 evidence rows.

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/read_connection_pool.h"
#include "model/streams/anchor_chains.h"
#include "model/streams/linker_inputs.h"
#include "model/streams/membership_evidence_writes.h"
#include "model/streams/widened_links.h"
#include "model/streams/word_match.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

// One working copy of the year for the whole run.
struct LinkerYear {
  testing::YearHistoryCopy copy;
  std::unique_ptr<DatabaseQueue> queue = DatabaseQueue::open(copy.path());
};

LinkerYear& linkerYear() {
  static LinkerYear year;
  return year;
}

void BM_LinkerInputsLoadYear(benchmark::State& state) {
  DatabaseQueue& database = *linkerYear().queue;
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

// The load as the maintenance does it with read connections: on a pooled
// connection, whose pages are mapped.
void BM_LinkerInputsLoadYearPooled(benchmark::State& state) {
  static const std::unique_ptr<ReadConnectionPool> readers =
      ReadConnectionPool::open(linkerYear().copy.path(), 2);
  std::size_t things = 0;
  for (auto _ : state) {
    readers->read([&](Connection& c) {
      auto inputs = linker::loadLinkerInputs(c);
      things = inputs.anchoredThings.size();
      benchmark::DoNotOptimize(inputs);
    });
  }
  state.counters["anchored_things"] = static_cast<double>(things);
}
BENCHMARK(BM_LinkerInputsLoadYearPooled)->Unit(benchmark::kMillisecond);

void BM_LoadBlockIndexYear(benchmark::State& state) {
  DatabaseQueue& database = *linkerYear().queue;
  for (auto _ : state) {
    database.read([&](Connection& c) {
      auto index = linker::loadBlockIndex(c);
      benchmark::DoNotOptimize(index);
    });
  }
}
BENCHMARK(BM_LoadBlockIndexYear)->Unit(benchmark::kMillisecond);

// The same load on a second connection to the copy that maps the file into
// memory (PRAGMA mmap_size) instead of reading its pages one call at a
// time: what such a reading connection would gain once its pages are mapped.
void BM_LoadBlockIndexYearMemoryMapped(benchmark::State& state) {
  static const std::unique_ptr<DatabaseQueue> mapped = [] {
    Connection::Options options;
    options.backgroundCheckpoints = false;
    auto queue = DatabaseQueue::open(linkerYear().copy.path(), options);
    queue->writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA mmap_size = 1073741824"); });
    return queue;
  }();
  for (auto _ : state) {
    mapped->read([&](Connection& c) {
      auto index = linker::loadBlockIndex(c);
      benchmark::DoNotOptimize(index);
    });
  }
}
BENCHMARK(BM_LoadBlockIndexYearMemoryMapped)->Unit(benchmark::kMillisecond);

// The inputs and the plans' runs, as a relink prepares them for widening.
struct LinkerYearPlans {
  linker::LinkerInputs inputs;
  linker::QualifiedAnchors qualified;
  ContinuityContext context;
  linker::RunsByAnchor runsByAnchor;
  linker::RunsByThing runsByUnlinkedThing;
  linker::ContextKeysByAnchor contextKeysByAnchor;
  linker::AnchorStreamIDs anchorStreamIDs;
};

const LinkerYearPlans& linkerYearPlans() {
  static const LinkerYearPlans plans = [] {
    LinkerYearPlans out;
    linkerYear().queue->read([&](Connection& c) { out.inputs = linker::loadLinkerInputs(c); });
    const auto& blocks = out.inputs.blocks;
    out.qualified = linker::qualifyAnchors(out.inputs.anchoredThings, {}, blocks);
    out.context = ContinuityRuns::makeContext(blocks.allSpans);
    std::set<std::int64_t> planned;
    std::int64_t nextID = 1;
    for (const auto& [anchor, things] : out.qualified) {
      std::vector<ContinuityRuns::Span> spans;
      std::vector<linker::ContextKeyID> keys;
      for (const auto& thing : things) {
        planned.insert(thing.id);
        const auto own = blocks.spansOf(thing.id);
        spans.insert(spans.end(), own.begin(), own.end());
        const auto ownKeys = blocks.contextKeysOf(thing.id);
        keys.insert(keys.end(), ownKeys.begin(), ownKeys.end());
      }
      std::sort(keys.begin(), keys.end());
      keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
      out.runsByAnchor[anchor] = ContinuityRuns::runs(std::move(spans), out.context);
      out.contextKeysByAnchor[anchor] = std::move(keys);
      out.anchorStreamIDs[anchor] = nextID++;
    }
    for (const auto& thing : blocks.things) {
      if (planned.contains(thing.id)) continue;
      const auto own = blocks.spansOf(thing.id);
      out.runsByUnlinkedThing[thing.id] =
          ContinuityRuns::runs(std::vector<ContinuityRuns::Span>(own.begin(), own.end()), out.context);
    }
    return out;
  }();
  return plans;
}

void BM_WordMatchYear(benchmark::State& state) {
  const auto& plans = linkerYearPlans();
  std::size_t pairs = 0;
  for (auto _ : state) {
    pairs = linker::confirmWordMatches(plans.qualified, plans.inputs.blocks, plans.context,
                                       plans.inputs.copyEdges)
                .size();
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["qualified_anchors"] = static_cast<double>(plans.qualified.size());
  state.counters["confirmed_pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_WordMatchYear)->Unit(benchmark::kMillisecond);

void BM_CoOccurrenceWideningYear(benchmark::State& state) {
  const auto& plans = linkerYearPlans();
  std::size_t links = 0;
  for (auto _ : state) {
    links = linker::widenByCoOccurrence(plans.runsByAnchor, plans.runsByUnlinkedThing, plans.inputs.blocks,
                                        plans.contextKeysByAnchor, plans.anchorStreamIDs, {})
                .size();
    benchmark::DoNotOptimize(links);
  }
  state.counters["anchors"] = static_cast<double>(plans.runsByAnchor.size());
  state.counters["unlinked_things"] = static_cast<double>(plans.runsByUnlinkedThing.size());
  state.counters["links"] = static_cast<double>(links);
}
BENCHMARK(BM_CoOccurrenceWideningYear)->Unit(benchmark::kMillisecond);

// Deletes every evidence row and writes 30,000 again, in one write.
void BM_EvidenceRewriteYear(benchmark::State& state) {
  DatabaseQueue& database = *linkerYear().queue;
  constexpr int kRows = 30'000;
  linker::AnchorStreamIDs ids;
  database.write([&](Connection& c) {
    for (int s = 0; s < 400; ++s) {
      const std::string anchor = "bench-evidence-" + std::to_string(s);
      c.runWith(
          "INSERT OR IGNORE INTO streams (anchor_key, name, created_ts, last_evidence_ts) VALUES (?, ?, 0, "
          "0)",
          anchor, anchor);
      ids[anchor] = *c.queryInt64("SELECT id FROM streams WHERE anchor_key = ?", sqlArguments(anchor));
    }
  });
  std::vector<WidenedLink> links;
  links.reserve(kRows);
  for (int i = 0; i < kRows; ++i) {
    const std::int64_t start = 1'700'000'000'000 + i * 60'000LL;
    links.push_back(WidenedLink{
        "bench-evidence-" + std::to_string(i % 400), 1 + i % 40'000,
        i % 3 == 0 ? MembershipEvidenceMethod::copyEdge : MembershipEvidenceMethod::coOccurrence, start,
        start + 30'000, "2024-03-09", "runs:" + std::to_string(i % 7) + " days:3", start + 30'000});
  }
  for (auto _ : state) {
    database.write([&](Connection& c) {
      c.execute("DELETE FROM stream_membership_evidence");
      linker::MembershipKeepSet keep;
      linker::writeEvidence({}, links, ids, linker::BlockIndex{}, keep, c);
    });
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_EvidenceRewriteYear)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlune
