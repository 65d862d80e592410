#pragma once

// A generated history of a heavy user for the database benchmarks: blocks
// over many days (editors, terminals, browsers on a few dozen sites, chat,
// meetings), things, day rollups and summaries. Built once per block count
// with bulk inserts and kept under /tmp; the file name carries a digest of the
// migration list and of this generator's revision, so a schema change builds
// a new one instead of benchmarking an outdated file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"

namespace orlune::bench {

inline constexpr int kHistoryGeneratorRevision = 2;
inline constexpr std::int64_t kHistoryFirstStart = 1'600'000'000'000;  // 2020-09-13 12:26 UTC
inline constexpr std::int64_t kDayMs = 86'400'000;
inline constexpr int kHistoryThings = 40'000;

inline std::filesystem::path benchFolder() { return std::filesystem::temp_directory_path() / "orlune-bench"; }

inline MigrationContext benchMigrationContext(const MigrationRepairs& repairs) {
  return MigrationContext{&repairs, [] { return kHistoryFirstStart; }, [] { return Calendar::utc(); }};
}

// A digest of the migration identifiers and the generator revision.
inline std::string schemaDigest() {
  NoMigrationRepairs repairs;
  std::string all = std::to_string(kHistoryGeneratorRevision);
  const Migrator migrator = orluneMigrator(benchMigrationContext(repairs));
  for (const auto& migration : migrator.migrations()) {
    all += '|';
    all += migration.identifier;
  }
  std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a: stable across runs and builds
  for (unsigned char ch : all) {
    hash ^= ch;
    hash *= 1099511628211ULL;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

struct HistoryShape {
  int blocks = 1'000'000;
  int blocksPerDay = 900;
  double unclassifiedShare = 0.0;  // blocks stored as "Unclassified" (a rules change pending)
  bool dayRollups = true;          // one rollup and one summary per day
};

inline std::string dayKeyOf(std::int64_t ms) { return dayKey(ms, Calendar::utc()); }

namespace detail {

struct Random {
  std::uint64_t seed = 12345;
  std::uint64_t next() {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed >> 33;
  }
  std::int64_t below(std::int64_t n) {
    return static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(n));
  }
};

struct AppProfile {
  const char* appName;
  const char* bundleID;
  const char* category;
  const char* activityType;
  const char* workType;
  const char* site;  // nullptr: no site
};

inline const AppProfile kProfiles[] = {
    {"Code", "com.visualstudio.code", "Development", "app", "Coding", nullptr},
    {"Terminal", "org.gnome.Terminal", "Development", "app", "Coding", nullptr},
    {"Firefox", "org.mozilla.firefox", "Reference", "browsing", "Reading", "docs.example"},
    {"Firefox", "org.mozilla.firefox", "Development", "browsing", "Coding", "github.com"},
    {"Firefox", "org.mozilla.firefox", "Communication", "browsing", "Messaging", "mail.example"},
    {"Chat", "com.slack.Slack", "Communication", "app", "Messaging", nullptr},
    {"Writer", "org.libreoffice.Writer", "Documentation", "app", "Writing", nullptr},
    {"Meet", "us.zoom.xos", "Meetings", "app", "Meeting", nullptr},
    {"Files", "org.gnome.Nautilus", "Other", "app", "Other", nullptr},
};

inline void fillHistory(Connection& c, const HistoryShape& shape) {
  Random random;
  for (int i = 0; i < kHistoryThings; ++i) {
    c.runWith("INSERT INTO things (identity_key, label, kind, anchors) VALUES (?, ?, 'doc', '[\"a\"]')",
              "doc:bench/" + std::to_string(i), "Document " + std::to_string(i));
  }
  const int days = (shape.blocks + shape.blocksPerDay - 1) / shape.blocksPerDay;
  int written = 0;
  for (int d = 0; d < days && written < shape.blocks; ++d) {
    // Nine working hours a day, blocks of 5 s to 2 min with small gaps.
    const std::int64_t dayStart =
        kHistoryFirstStart - kHistoryFirstStart % kDayMs + d * kDayMs + 8 * 3'600'000;
    const std::string day = dayKeyOf(dayStart);
    std::int64_t start = dayStart;
    for (int b = 0; b < shape.blocksPerDay && written < shape.blocks; ++b, ++written) {
      const AppProfile& p = kProfiles[random.below(std::size(kProfiles))];
      const std::int64_t length = 5'000 + random.below(115'000);
      const std::int64_t end = start + length;
      const bool unclassified =
          shape.unclassifiedShare > 0 &&
          random.below(10'000) < static_cast<std::int64_t>(shape.unclassifiedShare * 10'000);
      const std::string page = std::to_string(random.below(3'001));
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, url, category, "
          "activity_type, "
          "day, thing_id, site_domain, work_type, typing_seconds, active_seconds) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          start, end, p.appName, p.bundleID, std::string("Design notes ") + page + " — " + p.appName,
          p.site ? std::optional<std::string>("https://" + std::string(p.site) + "/page/" + page)
                 : std::optional<std::string>(),
          p.category, p.activityType, day, std::int64_t{1 + random.below(kHistoryThings)},
          p.site ? std::optional<std::string>(p.site) : std::optional<std::string>(),
          unclassified && std::string_view(p.category) != "Other" ? std::string("Unclassified")
                                                                  : std::string(p.workType),
          random.below(length / 1000 + 1), length / 1000);
      start = end + random.below(20'000);
    }
    if (shape.dayRollups) {
      c.runWith(
          "INSERT INTO day_rollups (day, total_active_ms, deep_work_ms, deep_buckets, focus_run_count, "
          "context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, mix_messaging_ms, "
          "mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts) "
          "VALUES (?, 0, 0, '[]', 0, 0, '[]', 0, 0, 0, 0, 0, 0, 0, 0, 0)",
          day);
      c.runWith(
          "INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) "
          "VALUES (?, 'past', 'template', '[]', 'final', 0)",
          day);
    }
  }
}

}  // namespace detail

// The cached fixture for the shape (built when missing); `name` tells shapes
// apart in the file name.
inline std::filesystem::path historyFixture(const std::string& name, const HistoryShape& shape) {
  std::filesystem::create_directories(benchFolder());
  const auto path =
      benchFolder() / (name + "-" + std::to_string(shape.blocks) + "-" + schemaDigest() + ".db");
  if (std::filesystem::exists(path)) return path;
  // Built under a name of this process's own, then renamed into place, so
  // that benchmarks building the same shape at once never share a file.
  auto building = path;
  building += ".building-" + std::to_string(::getpid());
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(building.string() + suffix);
  {
    auto queue = DatabaseQueue::open(building);
    NoMigrationRepairs repairs;
    orluneMigrator(benchMigrationContext(repairs)).migrate(*queue);
    queue->write([&](Connection& c) { detail::fillHistory(c, shape); });
    queue->writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
  }
  std::filesystem::rename(building, path);
  return path;
}

// A fresh working copy of a fixture, removed with its log when destroyed.
class WorkingCopy {
 public:
  // Named after the process too: benchmarks run side by side never share one.
  WorkingCopy(const std::filesystem::path& fixture, const std::string& name)
      : path_(benchFolder() / ("work-" + name + "-" + std::to_string(::getpid()) + ".db")) {
    remove();
    std::filesystem::copy_file(fixture, path_);
  }
  ~WorkingCopy() { remove(); }
  WorkingCopy(const WorkingCopy&) = delete;
  WorkingCopy& operator=(const WorkingCopy&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  void remove() {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_.string() + suffix, ignored);
  }
  std::filesystem::path path_;
};

// 60 streams (ids 100000 to 100059) owning 60 % of the history's things,
// so the day's stream lists and totals have work to do.
inline void addStreamsOwningSixtyPercent(Connection& c) {
  c.run(
      "WITH RECURSIVE n(value) AS (SELECT 100000 UNION ALL SELECT value + 1 FROM n WHERE value < 100059)\n"
      "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) "
      "SELECT value, 'bench:' || value, 'Stream ' || value, 0, 0 FROM n");
  c.run(
      "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) "
      "SELECT 100000 + id % 60, id, 'anchor', 0 FROM things WHERE id % 10 < 6");
}

}  // namespace orlune::bench
