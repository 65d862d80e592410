#include <gtest/gtest.h>

#include <chrono>

#include "model/sites/site_category_resolver.h"
#include "site_test_database.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::FakePages;
using testing::SiteTestDatabase;

constexpr std::int64_t kDay = 86'400'000;
constexpr const char* kMusicPage = "<meta name=\"keywords\" content=\"music, albums, playlists\">";

class BackgroundPassesTest : public ::testing::Test {
 protected:
  BackgroundPassesTest() {
    SiteCategoryResolver::Dependencies deps;
    deps.records = database.records;
    deps.cache = cache;
    deps.pageCache = pageCache;
    deps.fetchHTML = [this](std::string_view domain) {
      fetchedAtSleep.push_back(sleeps);
      return home.fetch(std::string(domain));
    };
    deps.now = [this] { return nowMs; };
    deps.siteOverrideMatches = [this](std::string_view domain) {
      return overrides.contains(std::string(domain));
    };
    resolver = std::make_unique<SiteCategoryResolver>(std::move(deps));
  }

  void identity(const std::string& domain, std::optional<std::string> category, std::string source) {
    SiteIdentity row;
    row.domain = domain;
    row.category = std::move(category);
    row.categorySource = std::move(source);
    row.categoryResolved = true;
    database.putIdentity(row);
  }

  void metadata(const std::string& domain, std::string keywords, bool succeeded, std::int64_t fetchedAt,
                int attempts) {
    SiteMetadata row;
    row.domain = domain;
    row.keywords = std::move(keywords);
    row.title = succeeded ? "Stored title" : "";
    row.fetchSucceeded = succeeded;
    row.fetchedAt = fetchedAt;
    row.fetchAttempts = attempts;
    database.records->upsertSiteMetadata(row);
  }

  SiteCategoryResolver::Sleep countingSleep() {
    return [this](std::chrono::milliseconds pause) {
      EXPECT_EQ(pause, 15000ms);
      ++sleeps;
      return true;
    };
  }

  SiteTestDatabase database;
  std::shared_ptr<SiteCategoryCache> cache = std::make_shared<SiteCategoryCache>();
  std::shared_ptr<PageCategoryCache> pageCache = std::make_shared<PageCategoryCache>();
  FakePages home;
  std::set<std::string> overrides;
  std::int64_t nowMs = 1'765'000'000'000;
  int sleeps = 0;
  std::vector<int> fetchedAtSleep;
  std::unique_ptr<SiteCategoryResolver> resolver;
};

TEST_F(BackgroundPassesTest, ReclassificationFollowsTheCurrentClassifiersWithoutFetching) {
  identity("fallback.example", "News", "seo-fallback");
  metadata("fallback.example", "music, albums, playlists", true, nowMs, 1);
  const auto block = database.insertBlock("fallback.example", "https://fallback.example/", "News");
  identity("kept.example", "Video", "seo");
  metadata("kept.example", "", true, nowMs, 1);
  identity("user.example", "Video", "seo");
  metadata("user.example", "music, albums, playlists", true, nowMs, 1);
  overrides.insert("user.example");
  identity("github.com", "Video", "seo");
  metadata("github.com", "music, albums, playlists", true, nowMs, 1);

  PageMetadata page;
  page.domain = "pages.example";
  page.path = "/song";
  page.keywords = "music, albums, playlists";
  page.fetchSucceeded = true;
  page.fetchedAt = 42;
  database.records->recategorizeSitePages(page);
  const auto pageBlock = database.insertBlock("pages.example", "https://pages.example/song", "Other");

  resolver->reclassifyStoredMetadata();
  EXPECT_EQ(home.total(), 0);
  const auto replaced = database.identity("fallback.example");
  EXPECT_EQ(replaced->category, "Music");
  EXPECT_EQ(replaced->categorySource, "seo");
  EXPECT_EQ(database.blockCategory(block), "Music");
  EXPECT_EQ(database.identity("kept.example")->category, "Video");
  EXPECT_EQ(database.identity("user.example")->category, "Video");
  EXPECT_EQ(database.identity("github.com")->category, "Video");
  const auto storedPage = database.records->pageMetadata("pages.example", "/song");
  EXPECT_EQ(storedPage->category, "Music");
  EXPECT_EQ(storedPage->fetchedAt, 42);
  EXPECT_EQ(database.blockCategory(pageBlock), "Music");
  EXPECT_EQ(resolver->lookupPageCategory(*VisitedPage::make("pages.example", "/song")), Category::music);
}

TEST_F(BackgroundPassesTest, BacklogFetchesOnePauseApartAndKeepsExistingCategories) {
  identity("a.example", std::nullopt, "seo-unknown");
  identity("b.example", "Video", "seo");
  identity("c.example", std::nullopt, "seo-error");
  identity("d.example", "News", "seo-fallback");  // not in the backlog
  home.serve("a.example", kMusicPage);
  home.serve("b.example", kMusicPage);
  resolver->resolveBacklog(15000ms, countingSleep());
  EXPECT_EQ(fetchedAtSleep, (std::vector<int>{1, 2, 3}));  // each fetch one pause after the previous
  EXPECT_EQ(database.identity("a.example")->category, "Music");
  EXPECT_EQ(database.identity("b.example")->category, "Video");
  EXPECT_TRUE(database.metadata("b.example")->fetchSucceeded);
  EXPECT_FALSE(database.metadata("c.example")->fetchSucceeded);
  EXPECT_EQ(database.metadata("c.example")->fetchAttempts, 1);
  EXPECT_FALSE(database.metadata("d.example"));
}

TEST_F(BackgroundPassesTest, BacklogEndsWhenTheWaitIsCancelled) {
  identity("a.example", std::nullopt, "seo-unknown");
  resolver->resolveBacklog(15000ms, [](std::chrono::milliseconds) { return false; });
  EXPECT_EQ(home.total(), 0);
}

TEST_F(BackgroundPassesTest, RetryRunsOnceAfterSevenDaysAndNeverErasesFetchedMetadata) {
  identity("old.example", std::nullopt, "seo-unknown");
  metadata("old.example", "nothing useful", true, nowMs - 8 * kDay, 1);
  identity("recent.example", std::nullopt, "seo-unknown");
  metadata("recent.example", "", false, nowMs - 6 * kDay, 1);
  identity("twice.example", std::nullopt, "seo-unknown");
  metadata("twice.example", "", false, nowMs - 30 * kDay, 2);
  identity("overridden.example", std::nullopt, "seo-unknown");
  metadata("overridden.example", "", false, nowMs - 30 * kDay, 1);
  overrides.insert("overridden.example");
  identity("fallback.substack.com", "News", "seo-fallback");
  metadata("fallback.substack.com", "", false, nowMs - 9 * kDay, 1);
  home.serve("fallback.substack.com", kMusicPage);

  resolver->retryStaleMetadata(15000ms, countingSleep());
  EXPECT_EQ(sleeps, 2);  // the overridden site is skipped without a pause
  EXPECT_EQ(home.count("old.example"), 1);
  EXPECT_EQ(home.count("fallback.substack.com"), 1);
  EXPECT_EQ(home.total(), 2);

  const auto kept = database.metadata("old.example");
  EXPECT_TRUE(kept->fetchSucceeded);
  EXPECT_EQ(kept->title, "Stored title");
  EXPECT_EQ(kept->fetchedAt, nowMs - 8 * kDay);
  EXPECT_EQ(kept->fetchAttempts, 2);
  const auto upgraded = database.identity("fallback.substack.com");
  EXPECT_EQ(upgraded->category, "Music");
  EXPECT_EQ(upgraded->categorySource, "seo");

  // Two attempts: never again.
  nowMs += 30 * kDay;
  resolver->retryStaleMetadata(15000ms, countingSleep());
  EXPECT_EQ(home.count("old.example"), 1);
}

}  // namespace
}  // namespace orlune
