// Task-group derivation of one day (a heavy day and a pathological one) and
// the full re-derivation of a year's 250 recorded days.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "database/meta_table.h"
#include "database/sql/database_queue.h"
#include "model/taskgroups/task_group_rederivation.h"
#include "model/taskgroups/task_groups.h"
#include "testing/year_history/year_history.h"

namespace orlune::bench {

namespace {

constexpr const char* kBenchDay = "2025-03-04";
constexpr std::int64_t kBenchDayStart = 1'741'046'400'000;

// A heavy working day: 1,200 blocks over about ten hours in editors,
// terminals, browsers and chat, on a few dozen documents and pages of three
// repositories, with titles drawn from a working vocabulary.
std::vector<TaskGroupObservation> heavyDay() {
  static const std::vector<std::string> words = {
      "payment", "retries", "design",   "review", "invoice", "parser", "cache",   "deploy", "budget",
      "notes",   "release", "planning", "bug",    "login",   "search", "metrics", "draft",  "sync"};
  std::mt19937 random(42);
  std::vector<TaskGroupObservation> day;
  std::int64_t cursor = kBenchDayStart + 8 * 3'600'000;
  for (int i = 0; i < 1200; ++i) {
    TaskGroupObservation o;
    o.blockID = 10'000 + i;
    o.day = kBenchDay;
    o.start = cursor;
    o.end = cursor + 5'000 + static_cast<std::int64_t>(random() % 55'000);
    cursor = o.end + static_cast<std::int64_t>(random() % 3'000);
    const int repository = static_cast<int>(random() % 3);
    const std::string repoName = "repo" + std::to_string(repository);
    const int kind = static_cast<int>(random() % 5);
    std::string title = words[random() % words.size()] + " " + words[random() % words.size()];
    if (kind == 0) {
      o.bundleID = "com.visualstudio.code";
      const int file = static_cast<int>(random() % 40);
      o.documentPath = "/home/me/src/" + repoName + "/src/file" + std::to_string(file) + ".cpp";
      o.identityKey = "file:" + *o.documentPath;
      o.thingProjectRoot = repoName;
      o.thingAnchors = {repoName};
      title = "file" + std::to_string(file) + ".cpp — " + repoName;
    } else if (kind == 1) {
      o.bundleID = "org.gnome.Terminal";
      o.identityKey = "repo:github.com/acme/" + repoName;
    } else if (kind == 2) {
      o.bundleID = "org.mozilla.firefox";
      o.siteDomain = "github.com";
      const int pr = static_cast<int>(random() % 30);
      o.identityKey = "pr:github.com/acme/" + repoName + "/" + std::to_string(pr);
      title = "ENG-" + std::to_string(100 + pr) + " " + title + " · Pull Request";
    } else if (kind == 3) {
      o.bundleID = "org.mozilla.firefox";
      o.siteDomain = "docs.example.com";
      o.identityKey = "page:docs.example.com/" + std::to_string(random() % 60);
    } else {
      o.bundleID = "com.slack.Slack";
      o.identityKey = "channel:acme/" + std::to_string(random() % 8);
    }
    o.windowTitle = title;
    if (random() % 3 != 0) o.resolvedStreamID = 1 + repository;
    day.push_back(std::move(o));
  }
  return day;
}

// The slowest shape: 3,000 blocks cycling through 200 titles of one
// repository and stream, mostly short (so that many episodes coalesce) with
// every tenth long enough to interrupt.
std::vector<TaskGroupObservation> pathologicalDay() {
  std::mt19937 random(7);
  std::vector<TaskGroupObservation> day;
  std::int64_t cursor = kBenchDayStart;
  for (int i = 0; i < 3000; ++i) {
    TaskGroupObservation o;
    o.blockID = i + 1;
    o.day = kBenchDay;
    o.start = cursor;
    const bool longOne = i % 10 == 0;
    o.end = cursor + (longOne ? 180'000 + static_cast<std::int64_t>(random() % 60'000)
                              : 4'000 + static_cast<std::int64_t>(random() % 6'000));
    cursor = o.end;
    const int title = i % 200;
    o.bundleID = "com.visualstudio.code";
    o.identityKey = "file:/home/me/src/web/t" + std::to_string(title);
    o.windowTitle = "topic" + std::to_string(title) + " part" + std::to_string(title % 7) + " area" +
                    std::to_string(title % 11) + " web";
    o.thingAnchors = {"web"};
    o.resolvedStreamID = 1;
    day.push_back(std::move(o));
  }
  return day;
}

void BM_DeriveHeavyDay1200(benchmark::State& state) {
  const auto day = heavyDay();
  std::size_t groups = 0;
  for (auto _ : state) {
    auto drafts = TaskGroups::derive(kBenchDay, day, {}, {}, TaskGroupConfiguration::standard());
    groups = drafts.size();
    benchmark::DoNotOptimize(drafts);
  }
  state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(BM_DeriveHeavyDay1200)->Unit(benchmark::kMillisecond);

void BM_DerivePathologicalDay3000(benchmark::State& state) {
  const auto day = pathologicalDay();
  std::size_t groups = 0;
  for (auto _ : state) {
    auto drafts = TaskGroups::derive(kBenchDay, day, {}, {}, TaskGroupConfiguration::standard());
    groups = drafts.size();
    benchmark::DoNotOptimize(drafts);
  }
  state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(BM_DerivePathologicalDay3000)->Unit(benchmark::kMillisecond);

// Peak resident memory since the last reset, in MB.
double peakResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0.0;
}

void resetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// Every day of a heavy user's year (300,000 blocks over 250 days, 40,000
// things, the peak day 3,000 blocks) re-derived in one transaction, as at the
// first launch after the stream model was rebuilt. No stream owns a thing
// here: the ownership is the stream model's.
void BM_FullRebuild250Days(benchmark::State& state) {
  testing::yearHistoryFixture();  // built once, outside the timing
  std::size_t days = 0;
  double peakMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      testing::YearHistoryCopy copy;
      auto queue = DatabaseQueue::open(copy.path());
      queue->write([](Connection& c) {
        upsertMetaValue(c, "streamModelRederived", "8");
        deleteMetaValue(c, "taskGroupsRederived");
      });
      TaskGroupRederivation rederivation(
          *queue, [] { return kBenchDayStart; },
          [](Connection&) { return std::make_shared<NoTaskGroupStreamOwners>(); });
      resetPeakResident();
      state.ResumeTiming();
      rederivation.rederiveIfNeeded([&](std::size_t done, std::size_t) { days = done; });
      state.PauseTiming();
      peakMb = peakResidentMb();
    }
    state.ResumeTiming();
  }
  state.counters["days"] = static_cast<double>(days);
  state.counters["peakRssMB"] = peakMb;
}
BENCHMARK(BM_FullRebuild250Days)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace orlune::bench
