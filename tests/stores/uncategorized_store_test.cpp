#include "stores/uncategorized_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <nlohmann/json.hpp>
#include <string>

#include "base/application_id.h"
#include "base/serial_executor.h"
#include "stores/excluded_things.h"
#include "stores/store_test_support.h"

namespace orlune {
namespace {

using testing::StoreTestRig;

struct UncategorizedStoreTest : ::testing::Test {
  StoreTestRig rig;
  std::atomic<int> fetches{0};
  std::int64_t nextStart = 1'700'000'000'000;

  StoreObservationHooks hooks() {
    return StoreObservationHooks{[this](StoreQuery query) {
      if (query == StoreQuery::uncategorized) ++fetches;
    }};
  }

  // One block of `ms` milliseconds, after every block before it.
  void block(std::int64_t ms, const std::string& appName, const std::string& category = "Other",
             std::optional<std::string> site = std::nullopt, const std::string& bundleID = "org.example.app",
             std::optional<std::string> appPath = std::nullopt) {
    const std::int64_t start = nextStart;
    nextStart += ms + 1000;
    rig.write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "site_domain, "
          "app_path) VALUES (?, ?, ?, ?, ?, 'app', '2023-11-14', ?, ?)",
          start, start + ms, appName, bundleID, category, site, appPath);
    });
  }

  std::vector<UncategorizedItem> fetch() {
    return rig.database.queue().read([](Connection& c) { return fetchUncategorized(20, {}, c); });
  }
};

TEST_F(UncategorizedStoreTest, OnlyGroupsOverAMinuteOfOtherTimeAreListed) {
  block(60'000, "Exactly a minute");
  block(60'001, "Just over");
  block(30'000, "Split");  // two blocks of one group add up
  block(30'001, "Split");
  block(600'000, "Filed", "Development");
  const auto items = fetch();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0],
            (UncategorizedItem{"Just over", "app", "Just over", 60'001, std::nullopt, "org.example.app"}));
  EXPECT_EQ(items[1].key, "Split");
  EXPECT_EQ(items[1].totalMs, 60'001);
}

TEST_F(UncategorizedStoreTest, TheTwentyLargestGroupsComeLargestFirst) {
  for (int i = 1; i <= 25; ++i) block(60'000 + i * 1'000, "App " + std::to_string(i));
  const auto items = fetch();
  ASSERT_EQ(items.size(), 20u);
  EXPECT_EQ(items.front().key, "App 25");
  EXPECT_EQ(items.back().key, "App 6");
  for (std::size_t i = 1; i < items.size(); ++i) EXPECT_GT(items[i - 1].totalMs, items[i].totalMs);
}

TEST_F(UncategorizedStoreTest, TheAppItselfAndTheSystemAppsNeverCount) {
  block(900'000, "Orlune", "Other", std::nullopt, std::string(kApplicationId));
  for (const std::string_view id : excludedSystemBundleIDs())
    block(900'000, "System", "Other", std::nullopt, std::string(id));
  block(120'000, "Kept");
  const auto items = fetch();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].key, "Kept");
}

TEST_F(UncategorizedStoreTest, SitesGroupByDomainWithTheirBrandNameAndAppsByName) {
  block(70'000, "Firefox", "Other", "gist.github.com", "org.mozilla.firefox");
  block(80'000, "Chromium", "Other", "gist.github.com", "org.chromium.Chromium");
  block(90'000, "Firefox", "Other", "example.org", "org.mozilla.firefox");
  block(50'000, "Editor", "Other", std::nullopt, "org.example.editor", "/usr/share/applications/a.desktop");
  block(50'000, "Editor", "Other", std::nullopt, "org.example.editor2", "/usr/share/applications/b.desktop");
  // A site domain and an application name of the same text are one group.
  block(40'000, "example.net", "Other", std::nullopt, "net.example");
  block(40'000, "Firefox", "Other", "example.net", "org.mozilla.firefox");
  const auto items = fetch();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0],
            (UncategorizedItem{"gist.github.com", "site", "GitHub", 150'000, std::nullopt, std::nullopt}));
  EXPECT_EQ(items[1], (UncategorizedItem{"Editor", "app", "Editor", 100'000,
                                         "/usr/share/applications/b.desktop", "org.example.editor2"}));
  EXPECT_EQ(items[2],
            (UncategorizedItem{"example.org", "site", "example.org", 90'000, std::nullopt, std::nullopt}));
  EXPECT_EQ(items[3].key, "example.net");
  EXPECT_EQ(items[3].kind, "site");
  EXPECT_EQ(items[3].totalMs, 80'000);
}

// The list straight from the blocks, as grouping them gives it.
std::vector<UncategorizedItem> uncategorizedFromBlocks(Connection& c) {
  std::vector<UncategorizedItem> items;
  SqlArguments arguments{std::string("Other")};
  for (auto& argument : excludedAppsArguments()) arguments.push_back(std::move(argument));
  arguments.emplace_back(std::int64_t{20});
  c.forEach(
      "SELECT COALESCE(site_domain, app_name) AS grp, MAX(site_domain) AS site_domain, MAX(app_name) AS "
      "app_name, "
      "MAX(app_path) AS app_path, MAX(bundle_id) AS bundle_id, SUM(end_ts - start_ts) AS total FROM blocks b "
      "WHERE category = ? AND " +
          std::string(excludedAppsClause()) +
          " GROUP BY grp HAVING total > 60000 ORDER BY total DESC, grp LIMIT ?",
      arguments, [&](const Row& row) {
        const auto site = row.optionalText("site_domain");
        UncategorizedItem item;
        item.totalMs = row.int64("total");
        item.key = site ? *site : *row.optionalText("app_name");
        item.kind = site ? "site" : "app";
        item.label = site ? EntityResolver::siteDisplayName(*site, {}) : item.key;
        if (!site) {
          item.appPath = row.optionalText("app_path");
          item.bundleID = row.optionalText("bundle_id");
        }
        items.push_back(std::move(item));
      });
  return items;
}

TEST_F(UncategorizedStoreTest, TheKeptTotalsAgreeWithGroupingTheBlocksThroughEveryKindOfChange) {
  // Random inserts, deletes and changes of category, length, site, name,
  // path and application; after each round the list read from the totals
  // equals the one the blocks themselves give.
  std::uint64_t seed = 7;
  const auto next = [&](std::int64_t n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int64_t>((seed >> 33) % static_cast<std::uint64_t>(n));
  };
  const char* apps[] = {"Files", "Notes", "Terminal", "example.org"};
  const char* sites[] = {"example.org", "docs.example", "github.com"};
  const char* categories[] = {"Other", "Other", "Development"};
  std::size_t largestList = 0;
  for (int round = 0; round < 30; ++round) {
    rig.write([&](Connection& c) {
      for (int i = 0; i < 20; ++i) {
        const std::int64_t start = nextStart;
        nextStart += 200'000;
        const bool site = next(3) == 0;
        const bool path = next(2) == 0;
        c.runWith(
            "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
            "site_domain, "
            "app_path) VALUES (?, ?, ?, ?, ?, 'app', '2023-11-14', ?, ?)",
            start, start + 1'000 + next(60'000), apps[next(4)],
            next(10) == 0 ? std::string(kApplicationId) : "org.example." + std::to_string(next(3)),
            categories[next(3)], site ? std::optional<std::string>(sites[next(3)]) : std::nullopt,
            path ? std::optional<std::string>("/opt/app" + std::to_string(next(3))) : std::nullopt);
      }
      const auto pick = [&] {
        const std::int64_t count = *c.queryInt64("SELECT COUNT(*) FROM blocks");
        return *c.queryInt64("SELECT id FROM blocks ORDER BY id LIMIT 1 OFFSET ?", sqlArguments(next(count)));
      };
      for (int i = 0; i < 6; ++i) {
        const std::int64_t id = pick();
        switch (next(7)) {
          case 0:
            c.runWith("DELETE FROM blocks WHERE id = ?", id);
            break;
          case 1:
            c.runWith("UPDATE blocks SET category = ? WHERE id = ?", categories[next(3)], id);
            break;
          case 2:
            c.runWith("UPDATE blocks SET end_ts = end_ts + ? WHERE id = ?", next(50'000), id);
            break;
          case 3:
            c.runWith("UPDATE blocks SET site_domain = ? WHERE id = ?",
                      next(2) ? std::optional<std::string>(sites[next(3)]) : std::nullopt, id);
            break;
          case 4:
            c.runWith("UPDATE blocks SET app_name = ? WHERE id = ?", apps[next(4)], id);
            break;
          case 5:
            c.runWith("UPDATE blocks SET app_path = ? WHERE id = ?",
                      next(2) ? std::optional<std::string>("/opt/other") : std::nullopt, id);
            break;
          default:
            c.runWith("UPDATE blocks SET thing_id = 1, bundle_id = ? WHERE id = ?", "org.example.9", id);
            break;
        }
      }
      // A bulk refile, as the category settings do.
      if (round % 10 == 9)
        c.run("UPDATE blocks SET category = 'Development' WHERE category = 'Other' AND app_name = 'Notes'");
    });
    const auto fromTotals = fetch();
    largestList = std::max(largestList, fromTotals.size());
    const auto fromBlocks =
        rig.database.queue().read([](Connection& c) { return uncategorizedFromBlocks(c); });
    ASSERT_EQ(fromTotals.size(), fromBlocks.size()) << "round " << round;
    for (std::size_t i = 0; i < fromTotals.size(); ++i) {
      // Equal totals may come in either order.
      const auto match = std::find(fromBlocks.begin(), fromBlocks.end(), fromTotals[i]);
      EXPECT_NE(match, fromBlocks.end()) << "round " << round << " " << fromTotals[i].key;
    }
  }
  EXPECT_GE(largestList, 5u);
}

TEST_F(UncategorizedStoreTest, RefilingTheLastOtherBlocksEmptiesTheList) {
  UncategorizedStore store(rig.context(), hooks());
  store.startObserving();
  block(300'000, "Files");
  rig.deliver();
  EXPECT_TRUE(store.hasItems());
  rig.write([](Connection& c) { c.run("UPDATE blocks SET category = 'System' WHERE app_name = 'Files'"); });
  rig.deliver();
  EXPECT_FALSE(store.hasItems());
  EXPECT_TRUE(store.items().empty());
  rig.database.queue().read(
      [](Connection& c) { EXPECT_EQ(c.queryInt64("SELECT COUNT(*) FROM other_block_totals"), 0); });
}

TEST_F(UncategorizedStoreTest, ObservingDeliversChangesTogetherAndStopsWhenAsked) {
  UncategorizedStore store(rig.context(), hooks());
  std::vector<std::pair<UncategorizedStore::Field, bool>> seen;
  store.addObserver([&](UncategorizedStore::Field field) { seen.emplace_back(field, store.hasItems()); });
  store.startObserving();
  store.startObserving();  // a second start runs no fetch
  rig.deliver();
  EXPECT_EQ(fetches, 1);
  EXPECT_FALSE(store.hasItems());
  EXPECT_TRUE(seen.empty());

  block(120'000, "Files");
  rig.deliver();
  ASSERT_EQ(store.items().size(), 1u);
  EXPECT_TRUE(store.hasItems());
  // Items first, then the flag, in the same delivery.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, UncategorizedStore::Field::items);
  EXPECT_EQ(seen[1].first, UncategorizedStore::Field::hasItems);

  // A commit that leaves the list as it was delivers nothing.
  block(10'000, "Filed", "Development");
  rig.deliver();
  EXPECT_EQ(seen.size(), 2u);

  store.stopObserving();
  const int before = fetches;
  block(120'000, "Notes");
  rig.deliver();
  EXPECT_EQ(fetches, before);
  EXPECT_EQ(store.items().size(), 1u);  // the last value stays

  store.startObserving();
  rig.deliver();
  EXPECT_EQ(store.items().size(), 2u);
}

TEST_F(UncategorizedStoreTest, AStartOffTheMainThreadStoppedBeforeItLandsDeliversNothing) {
  block(120'000, "Files");
  SerialExecutor fetchExecutor("uncategorized-test");
  auto context = rig.context();
  context.fetchExecutor = &fetchExecutor;
  UncategorizedStore store(context, hooks());
  store.startObserving();
  store.stopObserving();
  fetchExecutor.submit([] {}).wait();
  rig.deliver();
  EXPECT_FALSE(store.hasItems());
  // Its observation was cancelled: later commits fetch nothing.
  const int before = fetches;
  block(120'000, "Notes");
  fetchExecutor.submit([] {}).wait();
  rig.deliver();
  EXPECT_EQ(fetches, before);

  store.startObserving();
  fetchExecutor.submit([] {}).wait();
  rig.deliver();
  EXPECT_EQ(store.items().size(), 2u);
}

TEST(UncategorizedItemTest, JsonLeavesAbsentFieldsOut) {
  const UncategorizedItem site{"example.org", "site", "example.org", 61'000, std::nullopt, std::nullopt};
  const nlohmann::json json = site;
  EXPECT_EQ(json, nlohmann::json::parse(
                      R"({"key":"example.org","kind":"site","label":"example.org","totalMs":61000})"));
  EXPECT_EQ(json.get<UncategorizedItem>(), site);
  const UncategorizedItem app{"Editor", "app", "Editor", 90'000, "/usr/bin/editor", "org.example.editor"};
  EXPECT_EQ(nlohmann::json(app).get<UncategorizedItem>(), app);
}

}  // namespace
}  // namespace orlune
