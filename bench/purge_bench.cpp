// Purge, erase and a no-op open on a synthetic database of a million blocks
// (1,000 days of 1,000 blocks, 40,000 things, 100,000 evidence rows, 5% of
// the blocks permanently "Unclassified"). The database is generated once
// into /tmp/orlune-bench10 and copied for every measurement that changes it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "database/days/day_key.h"
#include "database/derived_day_writers.h"
#include "database/meta_table.h"
#include "database/orlune_database.h"
#include "database/sql/connection.h"
#include "database/upkeep/deletion_scrub.h"
#include "database/upkeep/derived_day_services.h"
#include "database/upkeep/erase_all_data.h"
#include "database/upkeep/history_purge.h"
#include "database/upkeep/startup_repairs.h"
#include "database/upkeep/stream_model_maintenance.h"
#include "database/upkeep/stream_ownership.h"
#include "database/upkeep/work_type_reclassification.h"
#include "settings/refile_app_blocks.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

constexpr int kDays = 1000;
constexpr int kBlocksPerDay = 1000;
constexpr int kThings = 40'000;
constexpr std::int64_t kFirstDayMs = 1'640'995'200'000;  // 2022-01-01T00:00:00Z
constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kNowMs = kFirstDayMs + kDays * kDayMs;

const fs::path kFolder = "/tmp/orlune-bench10";

std::string dayOf(int d) { return dayKey(kFirstDayMs + d * kDayMs, Calendar::utc()); }

DatabaseOpenContext openContext(StartupRepairs* repairs) {
  DatabaseOpenContext context;
  context.startupRepairs = repairs;
  context.nowMs = [] { return kNowMs; };
  context.currentCalendar = [] { return Calendar::utc(); };
  return context;
}

struct NoRollups final : DayRollupWriter {
  bool writeRollup(Connection&, const std::string&, const std::vector<Block>&, std::int64_t, const Calendar&,
                   const StreamOwnership*) override {
    return false;
  }
  void updateCreditedMs(Connection&, const std::string&, const StreamOwnership&) override {}
};

// The stream model's own work is left out; its evidence query is kept.
struct QuietStreamModel final : StreamModelMaintenance {
  std::shared_ptr<const StreamOwnership> loadOwnership(Connection&) override {
    return std::make_shared<StreamOwnership>();
  }
  std::set<std::int64_t> thingsWithEvidenceBefore(std::int64_t instantMs, Connection& connection) override {
    std::set<std::int64_t> things;
    connection.forEach(
        "SELECT DISTINCT thing_id FROM stream_membership_evidence WHERE interval_start IS NOT NULL "
        "AND interval_start < ?",
        sqlArguments(instantMs), [&](const Row& row) { things.insert(row.int64("thing_id")); });
    return things;
  }
  std::vector<std::string> daysWithChangedOwnership(const std::set<std::int64_t>&, const StreamOwnership&,
                                                    const StreamOwnership&, Connection&) override {
    return {};
  }
  void recomputeDays(const std::vector<std::string>&, const StreamOwnership&, std::int64_t, const Calendar&,
                     bool, Connection&) override {}
};

std::unique_ptr<StartupRepairs> realStartupRepairs(DerivedDayWriters& writers, bool withAppRefile = true) {
  StartupRepairServices services;
  if (withAppRefile) services.refileAppBlocks = [](Connection& c) { refileAppBlocks(c); };
  services.sites.builtInCategory = [](std::string_view) {
    return std::optional<Category>(Category::reference);
  };
  services.sites.knownIconDomains = {"known.example"};
  services.nowMs = [] { return kNowMs; };
  services.currentCalendar = [] { return Calendar::utc(); };
  return std::make_unique<OrluneStartupRepairs>(services, writers);
}

void generate(const fs::path& file) {
  fs::remove(file);
  auto db = OrluneDatabase::open(file, openContext(nullptr));
  db->writer().write([](Connection& c) {
    for (int t = 1; t <= kThings; ++t) {
      c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (?, ?, ?, 'document')",
            sqlArguments(t, "doc:/home/user/project/file-" + std::to_string(t) + ".txt",
                         "file-" + std::to_string(t) + ".txt"));
    }
    static const char* kCategories[] = {"Development", "Communication", "Reference", "Design", "Other"};
    static const char* kWorkTypes[] = {"Coding", "Chatting", "Reading", "Designing", "Unclassified"};
    std::int64_t n = 0;
    for (int d = 0; d < kDays; ++d) {
      const std::string day = dayOf(d);
      const std::int64_t base = kFirstDayMs + d * kDayMs + 6 * 3'600'000;
      for (int b = 0; b < kBlocksPerDay; ++b, ++n) {
        const int kind = static_cast<int>(n % 5);
        const bool unknown = n % 20 == 7;  // permanently "Unclassified"
        const std::int64_t start = base + b * 50'000;
        c.run(
            "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, url, category, "
            "activity_type, day, thing_id, site_domain, work_type, typing_seconds, active_seconds) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, 'app', ?, ?, ?, ?, ?, ?)",
            sqlArguments(
                start, start + 45'000, kind == 1 ? "Firefox" : "Editor",
                kind == 1 ? "org.mozilla.firefox" : "org.example.editor",
                "Document " + std::to_string(n % 9973) + " - Editor",
                kind == 1 ? std::optional<std::string>("https://chat.example.com/c/" + std::to_string(n % 97))
                          : std::nullopt,
                unknown ? "Productivity" : kCategories[kind], day,
                n % 3 == 0 ? std::optional<std::int64_t>() : std::optional<std::int64_t>(n % kThings + 1),
                kind == 1 ? std::optional<std::string>("chat.example.com") : std::nullopt,
                unknown ? "Unclassified" : kWorkTypes[kind], n % 30, 40));
      }
      c.run(
          "INSERT INTO day_rollups (day, total_active_ms, deep_work_ms, deep_buckets, focus_run_count, "
          "context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, mix_messaging_ms, "
          "mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts, credited_ms, uncredited_ms) "
          "VALUES (?, 0, 0, '[]', 0, 0, '[]', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
          sqlArguments(day));
      c.run("INSERT INTO meeting_spans (source, start_ts, end_ts, day) VALUES ('zoom', ?, ?, ?)",
            sqlArguments(base, base + 1'800'000, day));
      c.run("INSERT INTO copy_edges (ts, day, from_key, to_key) VALUES (?, ?, 'doc:a', 'doc:b')",
            sqlArguments(base, day));
    }
    for (int e = 0; e < 100'000; ++e) {
      const std::int64_t start = kFirstDayMs + (e % kDays) * kDayMs;
      c.run(
          "INSERT INTO stream_membership_evidence (stream_id, thing_id, method, interval_start, "
          "interval_end, "
          "evidence, ts) VALUES (?, ?, 'anchor', ?, ?, 'x', 0)",
          sqlArguments(e % 50 + 1, e % kThings + 1, start, start + 3'600'000));
    }
  });
  db->writer().writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
}

// The generated file, made once per machine.
const fs::path& baseFile() {
  static const fs::path file = [] {
    fs::create_directories(kFolder);
    const fs::path path = kFolder / "base-v1.db";
    if (!fs::exists(path)) generate(path);
    return path;
  }();
  return file;
}

fs::path freshCopy(const std::string& name) {
  const fs::path copy = kFolder / name;
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(copy.string() + suffix);
  fs::copy_file(baseFile(), copy);
  // Flushed here, so that the measured checkpoint does not pay for the copy.
  const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return copy;
}

// A copy of the generated file that one open with the real start-up repairs
// has already repaired (and migrated to the newest schema).
fs::path repairedCopy(const std::string& name) {
  const fs::path file = kFolder / name;
  if (fs::exists(file)) return file;
  freshCopy(name);
  NoDerivedDayWriters writers;
  auto repairs = realStartupRepairs(writers);
  OrluneDatabase::open(file, openContext(repairs.get()));
  return file;
}

void openBench(benchmark::State& state, const fs::path& file, bool withAppRefile) {
  NoDerivedDayWriters writers;
  auto repairs = realStartupRepairs(writers, withAppRefile);
  for (auto _ : state) {
    auto db = OrluneDatabase::open(file, openContext(repairs.get()));
    benchmark::DoNotOptimize(db);
  }
}

// OrluneDatabase::open with the real start-up repairs, nothing to repair.
void BM_NoOpOpen(benchmark::State& state) { openBench(state, repairedCopy("open.db"), true); }
// The same without the application refile (the repairs of this area alone).
void BM_NoOpOpenWithoutAppRefile(benchmark::State& state) {
  openBench(state, repairedCopy("open.db"), false);
}
BENCHMARK(BM_NoOpOpen)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_NoOpOpenWithoutAppRefile)->Unit(benchmark::kMillisecond)->Iterations(10);

// The first open after an upgrade of the classifier rules: the whole history
// is examined once.
void BM_OpenAfterRulesChange(benchmark::State& state) {
  NoDerivedDayWriters writers;
  auto repairs = realStartupRepairs(writers);
  const fs::path file = repairedCopy("open.db");
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto queue = DatabaseQueue::open(file);
      queue->write([](Connection& c) { deleteMetaValue(c, OrluneStartupRepairs::kReclassifiedThroughKey); });
    }
    state.ResumeTiming();
    auto db = OrluneDatabase::open(file, openContext(repairs.get()));
    benchmark::DoNotOptimize(db);
  }
}
BENCHMARK(BM_OpenAfterRulesChange)->Unit(benchmark::kMillisecond)->Iterations(3);

// The plain reclassification over all blocks with nothing it can change.
void BM_ReclassifyAllNothingToDo(benchmark::State& state) {
  NoDerivedDayWriters writers;
  auto queue = DatabaseQueue::open(repairedCopy("open.db"));
  for (auto _ : state) {
    queue->write([&](Connection& c) {
      reclassifyBlockWorkTypes(c, ReclassificationScope::all(), kNowMs, Calendar::utc(), writers);
    });
  }
}
BENCHMARK(BM_ReclassifyAllNothingToDo)->Unit(benchmark::kMillisecond)->Iterations(5);

// Purge to the last `keep` days in one write, then the checkpoint.
void purgeBench(benchmark::State& state, int keepDays) {
  NoRollups rollups;
  QuietStreamModel streams;
  const HistoryPurgeServices services{&rollups, &streams, [] { return kNowMs; }};
  std::int64_t purged = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path file = freshCopy("purge.db");
    auto queue = DatabaseQueue::open(file);
    state.ResumeTiming();
    purged = queue->write([&](Connection& c) {
      return purgeHistoryBefore(c, dayOf(kDays - keepDays), Calendar::utc(), services).purgedDays;
    });
    checkpointDeletedContent(*queue);
  }
  state.counters["purgedDays"] = static_cast<double>(purged);
}
void BM_PurgeToThirtyDays(benchmark::State& state) { purgeBench(state, 30); }
void BM_PurgeOneDay(benchmark::State& state) { purgeBench(state, kDays - 1); }
BENCHMARK(BM_PurgeToThirtyDays)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PurgeOneDay)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EraseAllData(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path file = freshCopy("erase.db");
    auto queue = DatabaseQueue::open(file);
    state.ResumeTiming();
    queue->write([](Connection& c) { eraseAllData(kNowMs, c); });
    scrubErasedContent(*queue);
  }
}
BENCHMARK(BM_EraseAllData)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace orlune
