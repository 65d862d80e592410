// The Settings pages' work on a heavy user's history of a million blocks:
// counting the days a retention choice deletes (read away from the main
// thread; target 5 ms), one keystroke of the installed-application search
// over 1,000 desktop entries (target 3 ms), and clearing all data on a copy
// of the history (target 3 s).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/main_executor.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/deletion_scrub.h"
#include "database/upkeep/erase_all_data.h"
#include "history_fixture.h"
#include "settings/recording_settings_store.h"

namespace {

using namespace orlune;
using namespace orlune::bench;

const std::filesystem::path& millionBlocks() {
  static const auto path = historyFixture("days-of-2000", HistoryShape{1'000'000, 2'000});
  return path;
}

// "Today" a hundred days after the last recorded day: every policy but
// forever counts days.
std::string benchToday() { return dayKeyOf(kHistoryFirstStart + (1'000'000 / 2'000 + 100) * kDayMs); }

void BM_AffectedDayCount(benchmark::State& state) {
  auto queue = DatabaseQueue::open(millionBlocks());
  const auto policy = static_cast<RetentionPolicy>(state.range(0));
  const std::string today = benchToday();
  std::int64_t days = 0;
  for (auto _ : state) {
    days = RecordingSettingsStore::countAffectedDays(*queue, policy, today).value_or(-1);
    benchmark::DoNotOptimize(days);
  }
  state.counters["days"] = static_cast<double>(days);
}
BENCHMARK(BM_AffectedDayCount)
    ->Arg(static_cast<int>(RetentionPolicy::thirtyDays))
    ->Arg(static_cast<int>(RetentionPolicy::oneYear))
    ->Unit(benchmark::kMillisecond);

std::vector<InstalledApplication> thousandApplications() {
  static const char* words[] = {"Text",  "Editor", "Terminal", "Mail", "Photo", "Music", "Office", "Chat",
                                "Files", "Notes",  "Browser",  "Maps", "Clock", "Calc",  "Draw",   "Viewer"};
  std::vector<InstalledApplication> apps;
  for (int i = 0; i < 1'000; ++i) {
    const std::string name =
        std::string(words[i % 16]) + " " + words[(i / 16) % 16] + " " + std::to_string(i);
    apps.push_back({"org.example.App" + std::to_string(i) + ".desktop", name,
                    "/usr/share/applications/org.example.App" + std::to_string(i) + ".desktop"});
  }
  return apps;
}

void BM_InstalledAppSearchKeystroke(benchmark::State& state) {
  auto queue = DatabaseQueue::open(millionBlocks());
  ManualMainExecutor main;
  RecordingSettingsStore::Dependencies deps;
  deps.database = queue.get();
  deps.mainExecutor = &main;
  deps.loadInstalledApplications = [](auto completion) { completion(thousandApplications()); };
  RecordingSettingsStore store(std::move(deps));
  store.loadInstalledApplicationsIfNeeded();
  main.runPending();
  const std::vector<std::string> typed{"t", "te", "ter", "term", "termi"};
  std::size_t i = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    found = store.searchInstalledApps(typed[i++ % typed.size()]).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(BM_InstalledAppSearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_ClearAllData(benchmark::State& state) {
  const auto copy = benchFolder() / ("settings-clear-all-copy-" + std::to_string(::getpid()) + ".db");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(copy);
    std::filesystem::copy_file(millionBlocks(), copy);
    auto queue = DatabaseQueue::open(copy);
    state.ResumeTiming();
    queue->write([](Connection& c) { (void)eraseAllData(kHistoryFirstStart, c); });
  }
  std::filesystem::remove(copy);
}
BENCHMARK(BM_ClearAllData)->Iterations(2)->Unit(benchmark::kMillisecond);

// The erase and what the app runs after it commits, until nothing erased is
// left in the database file or its log.
void BM_ClearAllDataUntilTheFileHoldsNoneOfIt(benchmark::State& state) {
  const auto copy =
      benchFolder() / ("settings-clear-all-scrubbed-copy-" + std::to_string(::getpid()) + ".db");
  int incomplete = 0;
  std::uintmax_t fileBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(copy.string() + suffix);
    std::filesystem::copy_file(millionBlocks(), copy);
    auto queue = DatabaseQueue::open(copy);
    queue->writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA secure_delete = ON"); });
    state.ResumeTiming();
    queue->write([](Connection& c) { (void)eraseAllData(kHistoryFirstStart, c); });
    if (!scrubErasedContent(*queue)) ++incomplete;
    state.PauseTiming();
    queue.reset();
    fileBytes = std::filesystem::file_size(copy);
    state.ResumeTiming();
  }
  state.counters["incompleteScrubs"] = static_cast<double>(incomplete);
  state.counters["fileMiB"] = static_cast<double>(fileBytes) / (1024.0 * 1024.0);
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(copy.string() + suffix);
}
BENCHMARK(BM_ClearAllDataUntilTheFileHoldsNoneOfIt)->Iterations(2)->Unit(benchmark::kMillisecond);

// The same, with what the app runs after it, on the year of a million
// blocks as the app left it after its first launch (streams, task groups,
// evidence and You-profile rows too), when that history has been made
// (app_launch_bench makes it).
std::optional<std::filesystem::path> linkedYear() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(benchFolder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("year-1000000-") && name.ends_with("-linked-by-app.db")) return entry.path();
  }
  return std::nullopt;
}

void BM_ClearAllDataOnTheLinkedYear(benchmark::State& state) {
  const auto source = linkedYear();
  if (!source) {
    state.SkipWithError("no linked 1M-block year in the bench folder");
    return;
  }
  const auto copy = benchFolder() / ("settings-clear-all-linked-copy-" + std::to_string(::getpid()) + ".db");
  int incomplete = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(copy);
    std::filesystem::copy_file(*source, copy);
    auto queue = DatabaseQueue::open(copy);
    queue->writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA secure_delete = ON"); });
    state.ResumeTiming();
    queue->write([](Connection& c) { (void)eraseAllData(kHistoryFirstStart, c); });
    if (!scrubErasedContent(*queue)) ++incomplete;
    state.PauseTiming();
    queue.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(copy.string() + suffix);
    state.ResumeTiming();
  }
  state.counters["incompleteScrubs"] = static_cast<double>(incomplete);
}
BENCHMARK(BM_ClearAllDataOnTheLinkedYear)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
