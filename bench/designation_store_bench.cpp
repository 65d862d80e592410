// The designation store's start over a year of recorded history: 300,000
// blocks over 365 days, 40,000 things, 2,000 sites, 60 applications, 8,000
// calendar events and a few dozen stored overrides (some for sites and an
// application not seen for months, which send the category lookup to the
// whole history). Generated once into a temporary folder.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "base/calendar.h"
#include "base/main_executor.h"
#include "database/days/day_key.h"
#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/streams/designation_store.h"
#include "settings/meta_store.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

constexpr int kDays = 365;
constexpr int kBlocks = 300'000;
constexpr int kThings = 40'000;
constexpr int kSites = 2'000;
constexpr int kApps = 60;
constexpr int kEvents = 8'000;
constexpr std::int64_t kFirstDayMs = 1'704'067'200'000;  // 2024-01-01T00:00:00Z
constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kNowMs = kFirstDayMs + kDays * kDayMs;

const char* const kBrowsers[] = {"org.mozilla.firefox", "com.google.Chrome", "com.brave.Browser"};
const char* const kCategories[] = {"Development", "Communication", "Documentation", "Reference", "News",
                                   "Shopping",    "Video",         "Design",        "Other"};

std::string siteName(int i) { return "site" + std::to_string(i) + ".example"; }
std::string appID(int i) { return "org.example.app" + std::to_string(i); }

void fillYear(Connection& c) {
  for (int i = 0; i < kThings; ++i) {
    c.runWith("INSERT INTO things (identity_key, label, kind) VALUES (?, ?, 'web_page')",
              "page:" + std::to_string(i), "Page " + std::to_string(i));
  }
  for (int i = 0; i < kSites; i += 2) {
    c.runWith("INSERT INTO site_identity (domain, name, updated_at) VALUES (?, ?, 0)", siteName(i),
              "Site " + std::to_string(i));
  }
  std::uint64_t seed = 42;
  auto next = [&seed](std::uint64_t bound) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((seed >> 33) % bound);
  };
  const int perDay = kBlocks / kDays + 1;
  int written = 0;
  for (int day = 0; day < kDays && written < kBlocks; ++day) {
    const std::string key = dayKey(kFirstDayMs + day * kDayMs, Calendar::utc());
    std::int64_t t = kFirstDayMs + day * kDayMs + 8 * 3'600'000;
    for (int b = 0; b < perDay && written < kBlocks; ++b, ++written) {
      const std::int64_t length = 5'000 + next(60'000);
      const bool web = next(10) < 6;
      std::optional<std::string> site;
      std::string bundle;
      std::string app;
      if (web) {
        // Old sites (the first hundred) only in the first month.
        const int s = day < 30 ? next(kSites) : 100 + next(kSites - 100);
        site = siteName(s);
        bundle = kBrowsers[next(3)];
        app = "Browser";
      } else {
        const int a = day < 30 ? next(kApps) : 1 + next(kApps - 1);  // app 0 only in the first month
        bundle = appID(a);
        app = "App " + std::to_string(a) + (next(50) == 0 ? " (renamed)" : "");
      }
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id,\n"
          "                    site_domain) VALUES (?, ?, ?, ?, ?, 'other', ?, ?, ?)",
          t, t + length, app, bundle, kCategories[next(9)], key, 1 + next(kThings), site);
      t += length + next(2'000);
    }
  }
  for (int i = 0; i < kEvents; ++i) {
    const std::int64_t start = kFirstDayMs + next(kDays) * kDayMs + next(10) * 3'600'000;
    c.runWith(
        "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, attendee_count,\n"
        "                    availability, self_organized, updated_at)\n"
        "VALUES (?, ?, 'Meeting', '[]', ?, ?, '2024-01-01', 0, 'busy', 0, 0)",
        "event-" + std::to_string(i), "calendar-" + std::to_string(i % 10), start, start + 1'800'000);
  }
  const auto override = [&](const char* kind, const std::string& key, const char* designation) {
    c.runWith("INSERT INTO designation_overrides (kind, key, designation, updated_at) VALUES (?, ?, ?, 0)",
              kind, key, designation);
  };
  for (int i = 0; i < 40; i += 2) override("site", siteName(i), i % 4 ? "work" : "personal");  // old sites
  for (int i = 500; i < 520; ++i) override("site", siteName(i), "work");
  override("app", appID(0), "personal");  // not seen for months
  override("app", appID(5), "work");
  override("app", "org.mozilla.firefox", "work");
  override("calendar", "calendar-1", "work");
  MetaStore::setPersonalFolders({"/home/me/Documents/Taxes", "/home/me/School"}, c);
}

DatabaseQueue& yearDatabase() {
  static const fs::path folder = fs::temp_directory_path() / "orlune-designation-bench";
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
      q->write([](Connection& c) { fillYear(c); });
      q->writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
      q.reset();
      fs::rename(partial, file);
    }
    return DatabaseQueue::open(file);
  }();
  return *queue;
}

class NoFiling final : public CandidateCategoryFiling {
 public:
  void fileSite(const std::string&, const std::string&) override {}
  void fileApplication(const std::string&, const std::string&, const std::string&) override {}
};

void BM_DesignationStoreStartYear(benchmark::State& state) {
  DatabaseQueue& database = yearDatabase();
  ManualMainExecutor main;
  NoFiling filing;
  const std::map<std::string, std::string> calendars{{"calendar-1", "Work"}, {"calendar-2", "Home"}};
  std::size_t candidates = 0;
  for (auto _ : state) {
    DesignationStore store(
        database, [&] { return calendars; }, [] { return kNowMs; }, StoreObservationHooks{}, main, filing);
    store.start();
    candidates = store.state().candidates.size();
    benchmark::DoNotOptimize(candidates);
  }
  state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(BM_DesignationStoreStartYear)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlune
