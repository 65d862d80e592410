#include "stores/top_things_query.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

constexpr std::int64_t kTopTenAm = 1709632800000;  // 2024-03-05T10:00Z
constexpr std::int64_t kTopMinute = 60'000;
constexpr const char* kTopDay = "2024-03-05";

struct TopThingsFixture {
  testing::MigratedTestDatabase database;

  std::int64_t thing(const std::string& key, const std::string& label, const std::string& kind) {
    std::int64_t id = 0;
    database.queue().write([&](Connection& c) {
      c.runWith("INSERT INTO things (identity_key, label, kind) VALUES (?, ?, ?)", key, label, kind);
      id = c.lastInsertRowId();
    });
    return id;
  }
  void block(std::optional<std::int64_t> thing, std::int64_t start, std::int64_t minutes,
             const std::string& bundleID = "org.editor", const std::string& day = kTopDay,
             const std::string& appName = "Editor") {
    database.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id) "
          "VALUES (?, ?, ?, ?, 'Development', 'other', ?, ?)",
          start, start + minutes * kTopMinute, appName, bundleID, day, thing);
    });
  }
  std::vector<ThingSummary> top(std::int64_t limit = 100) {
    return database.queue().read(
        [&](Connection& c) { return fetchTopThings(c, kTopDay, limit, {}, Calendar::utc()); });
  }
};

std::vector<std::string> topLabels(const std::vector<ThingSummary>& things) {
  std::vector<std::string> labels;
  for (const auto& thing : things) labels.push_back(thing.label);
  return labels;
}

TEST(TopThingsQuery, RanksTheDaysThingsAndLeavesOutExcludedOnes) {
  TopThingsFixture f;
  const auto essay = f.thing("doc:essay", "Essay", "document");
  const auto notes = f.thing("doc:notes", "Notes", "document");
  const auto shot = f.thing("file:shot", "  screenshot 2024-03-05", "file");
  const auto browserApp = f.thing("app:firefox", "Firefox", "app");
  const auto page = f.thing("page:docs", "Docs", "page");
  const auto own = f.thing("app:orlune", "Orlune", "app");
  const auto system = f.thing("app:console", "Console", "app");
  const std::int64_t t = kTopTenAm;
  f.block(notes, t, 10);
  f.block(essay, t + 10 * kTopMinute, 5);
  f.block(shot, t + 15 * kTopMinute, 30);
  f.block(browserApp, t + 45 * kTopMinute, 30, "org.mozilla.firefox", kTopDay, "Firefox");
  f.block(page, t + 75 * kTopMinute, 10, "org.mozilla.firefox", kTopDay, "Firefox");
  f.block(own, t + 85 * kTopMinute, 60, "app.orlune.Orlune", kTopDay, "Orlune");
  f.block(system, t + 145 * kTopMinute, 60, "com.apple.Console", kTopDay, "Console");
  f.block(essay, t + 205 * kTopMinute, 5);
  f.block(std::nullopt, t + 210 * kTopMinute, 90);                 // no thing
  f.block(essay, t - 86'400'000, 90, "org.editor", "2024-03-04");  // another day

  const auto top = f.top();
  EXPECT_EQ(topLabels(top), (std::vector<std::string>{"Notes", "Essay", "Docs"}));
  EXPECT_EQ(top[1].totalMs, 10 * kTopMinute);
  EXPECT_EQ(top[1].sessions, 2);
  EXPECT_EQ(top[1].days, 1);
  EXPECT_EQ(top[1].firstStart, t + 10 * kTopMinute);
}

TEST(TopThingsQuery, LimitKeepsTheLargestTotals) {
  TopThingsFixture f;
  std::int64_t start = kTopTenAm;
  for (int i = 0; i < 150; ++i) {
    const auto id = f.thing("doc:" + std::to_string(i), "Doc " + std::to_string(i), "document");
    f.block(id, start, 1 + i % 7);
    start += 10 * kTopMinute;
  }
  const auto top = f.top(100);
  ASSERT_EQ(top.size(), 100u);
  for (std::size_t i = 1; i < top.size(); ++i) EXPECT_GE(top[i - 1].totalMs, top[i].totalMs);
  EXPECT_EQ(top.back().totalMs, 3 * kTopMinute);
  EXPECT_TRUE(f.top(0).empty());
}

TEST(TopThingsQuery, DayWithoutThingsGivesNone) {
  TopThingsFixture f;
  f.block(std::nullopt, kTopTenAm, 10);
  EXPECT_TRUE(f.top().empty());
}

}  // namespace
}  // namespace orlune
