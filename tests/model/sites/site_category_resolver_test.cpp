#include "model/sites/site_category_resolver.h"

#include <gtest/gtest.h>

#include <atomic>

#include "database/sql/sql_error.h"
#include "fixture_pages.h"
#include "site_test_database.h"

namespace orlune {
namespace {

using testing::FakePages;
using testing::FlakyRecords;
using testing::SiteTestDatabase;

constexpr const char* kResolverMusicPage =
    "<title>Tunes</title><meta name=\"description\" content=\"music, albums and playlists\">";
constexpr const char* kNewsPage =
    "<title>Daily</title><meta name=\"description\" content=\"breaking news and headlines\">";

class SiteCategoryResolverTest : public ::testing::Test {
 protected:
  std::unique_ptr<SiteCategoryResolver> makeResolver(bool pages = true) {
    SiteCategoryResolver::Dependencies deps;
    deps.records = records;
    deps.cache = cache;
    deps.pageCache = pageCache;
    deps.fetchHTML = [this](std::string_view domain) { return home.fetch(std::string(domain)); };
    if (pages) {
      deps.fetchPageHTML = [this](const VisitedPage& page) { return single.fetch(page.domain + page.path); };
    }
    deps.now = [this] { return nowMs.load(); };
    deps.monotonicNow = [this] { return monotonicMs.load(); };
    deps.siteOverrideMatches = [this](std::string_view domain) {
      return overrides.contains(std::string(domain));
    };
    return std::make_unique<SiteCategoryResolver>(std::move(deps));
  }

  SiteTestDatabase database;
  std::shared_ptr<FlakyRecords> records = std::make_shared<FlakyRecords>(database.records);
  std::shared_ptr<SiteCategoryCache> cache = std::make_shared<SiteCategoryCache>();
  std::shared_ptr<PageCategoryCache> pageCache = std::make_shared<PageCategoryCache>();
  FakePages home;
  FakePages single;
  std::set<std::string> overrides;
  std::atomic<std::int64_t> nowMs{1'765'000'000'000};
  std::atomic<std::int64_t> monotonicMs{1'000'000};
};

TEST_F(SiteCategoryResolverTest, LookupPrefersTheBuiltInTableThenWalksTheCache) {
  auto resolver = makeResolver();
  cache->set("example.org", Category::music);
  cache->set("docs.google.com", Category::music);  // the table's row for google.com's subdomain wins
  EXPECT_EQ(resolver->category("WWW.Example.ORG"), Category::music);
  EXPECT_EQ(resolver->category("a.b.c.example.org"), Category::music);
  EXPECT_EQ(resolver->category("docs.google.com"), Category::work);
  EXPECT_EQ(resolver->category("example.net"), std::nullopt);
}

TEST_F(SiteCategoryResolverTest, ManyVisitsOfANewSiteFetchItsHomePageOnce) {
  home.serve("tunes.example", kResolverMusicPage);
  auto resolver = makeResolver();
  for (int i = 0; i < 10; ++i) resolver->ensureCategory(i % 2 ? "www.Tunes.example" : "tunes.example");
  resolver->waitUntilIdle();
  for (int i = 0; i < 10; ++i) resolver->ensureCategory("tunes.example");
  resolver->waitUntilIdle();
  EXPECT_EQ(home.count("tunes.example"), 1);
  const auto identity = database.identity("tunes.example");
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->category, "Music");
  EXPECT_EQ(identity->categorySource, "seo");
  EXPECT_TRUE(identity->categoryResolved);
  EXPECT_EQ(resolver->category("tunes.example"), Category::music);
  const auto metadata = database.metadata("tunes.example");
  ASSERT_TRUE(metadata);
  EXPECT_TRUE(metadata->fetchSucceeded);
  EXPECT_EQ(metadata->title, "Tunes");
  EXPECT_EQ(metadata->fetchAttempts, 1);
}

TEST_F(SiteCategoryResolverTest, AnUnfetchableHomePageIsRecordedAndNotFetchedAgain) {
  auto resolver = makeResolver();
  resolver->ensureCategory("");
  resolver->ensureCategory("silent.example");
  resolver->waitUntilIdle();
  resolver->ensureCategory("silent.example");
  resolver->waitUntilIdle();
  EXPECT_EQ(home.total(), 1);
  const auto metadata = database.metadata("silent.example");
  ASSERT_TRUE(metadata);
  EXPECT_FALSE(metadata->fetchSucceeded);
  EXPECT_EQ(metadata->fetchAttempts, 1);
  EXPECT_EQ(metadata->fetchedAt, nowMs.load());
  const auto identity = database.identity("silent.example");
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->category, std::nullopt);
  EXPECT_EQ(identity->categorySource, "seo-unknown");
  EXPECT_TRUE(identity->categoryResolved);
}

TEST_F(SiteCategoryResolverTest, ResolutionOrderOnSavedPages) {
  home.serve("tracker.example", testing::fixturePage("with_metadata.html"));
  home.serve("blank.substack.com", testing::fixturePage("no_metadata.html"));
  home.serve("types.example", R"(<script type="application/ld+json">{"@type":"Restaurant"}</script>)");
  home.serve("latin.example", testing::fixturePage("latin1.html"));
  auto resolver = makeResolver();
  for (auto domain : {"tracker.example", "blank.substack.com", "types.example", "latin.example"}) {
    resolver->resolveDomain(domain);
  }
  auto sourceOf = [&](const char* domain) {
    auto identity = database.identity(domain);
    return std::pair{identity->category, identity->categorySource};
  };
  using Result = std::pair<std::optional<std::string>, std::optional<std::string>>;
  EXPECT_EQ(sourceOf("tracker.example"), (Result{"Project Management", "seo"}));
  EXPECT_EQ(sourceOf("types.example"), (Result{"Personal", "seo-structured"}));
  EXPECT_EQ(sourceOf("blank.substack.com"), (Result{"News", "seo-fallback"}));
  EXPECT_EQ(sourceOf("latin.example"), (Result{std::nullopt, "seo-unknown"}));
  EXPECT_EQ(database.metadata("latin.example")->title, "Caf\xEF\xBF\xBD cr\xEF\xBF\xBDme");
}

TEST_F(SiteCategoryResolverTest, StoredCategoryRefilesBlocksUnlessTheUserOverrides) {
  home.serve("tunes.example", kResolverMusicPage);
  home.serve("mine.example", kResolverMusicPage);
  const auto plain = database.insertBlock("tunes.example", "https://tunes.example/a", "Other");
  const auto meeting = database.insertBlock("tunes.example", "https://tunes.example/b", "Other", "Meeting");
  const auto overridden = database.insertBlock("mine.example", "https://mine.example/a", "Other");
  overrides.insert("mine.example");
  auto resolver = makeResolver();
  resolver->resolveDomain("tunes.example");
  resolver->resolveDomain("mine.example");
  EXPECT_EQ(database.blockCategory(plain), "Music");
  EXPECT_EQ(database.blockCategory(meeting), "Other");
  EXPECT_EQ(database.blockCategory(overridden), "Other");
  EXPECT_EQ(database.identity("mine.example")->category, "Music");  // stored all the same
}

TEST_F(SiteCategoryResolverTest, AFailedMetadataWriteGivesSeoErrorAndKeepsTheCategory) {
  SiteIdentity earlier;
  earlier.domain = "kept.example";
  earlier.category = "Video";
  database.putIdentity(earlier);
  home.serve("kept.example", kNewsPage);
  records->failMetadata = true;
  auto resolver = makeResolver();
  resolver->resolveDomain("kept.example");
  const auto identity = database.identity("kept.example");
  EXPECT_EQ(identity->category, "Video");
  EXPECT_EQ(identity->categorySource, "seo-error");
  EXPECT_TRUE(identity->categoryResolved);
  EXPECT_FALSE(database.metadata("kept.example"));
}

TEST_F(SiteCategoryResolverTest, AFailingDatabaseDoesNotTurnEveryVisitIntoAFetch) {
  home.serve("busy.example", kNewsPage);
  records->failMetadata = true;
  records->failIdentity = true;
  auto resolver = makeResolver();
  for (int i = 0; i < 5; ++i) {
    resolver->ensureCategory("busy.example");
    resolver->waitUntilIdle();
  }
  EXPECT_EQ(home.count("busy.example"), 1);
  EXPECT_EQ(resolver->category("busy.example"), std::nullopt);
  // After the pause the next visit tries again; the database works by then.
  records->failMetadata = false;
  records->failIdentity = false;
  monotonicMs += RetryBackoff<std::string>::kFirstPauseMs;
  resolver->ensureCategory("busy.example");
  resolver->waitUntilIdle();
  EXPECT_EQ(home.count("busy.example"), 2);
  EXPECT_EQ(resolver->category("busy.example"), Category::news);
}

class PageCategoryTest : public SiteCategoryResolverTest {
 protected:
  void SetUp() override {
    SiteIdentity host;
    host.domain = "host.example";
    host.categorySource = "seo-unknown";
    host.categoryResolved = true;
    database.putIdentity(host);
  }
  static VisitedPage page(const char* path) { return *VisitedPage::make("host.example", path); }
};

TEST_F(PageCategoryTest, APageOfASiteWithoutCategoryIsFetchedOnceAndRefilesItsBlocks) {
  single.serve("host.example/songs", kResolverMusicPage);
  const auto same = database.insertBlock("host.example", "https://host.example/songs", "Other");
  const auto www = database.insertBlock("www.host.example", "https://www.host.example/songs", "Other");
  const auto otherPage = database.insertBlock("host.example", "https://host.example/news", "Other");
  const auto meeting = database.insertBlock("host.example", "https://host.example/songs", "Other", "Meeting");
  const auto filed = database.insertBlock("host.example", "https://host.example/songs", "Work");
  auto resolver = makeResolver();
  resolver->ensurePageCategory(page("/songs"));
  resolver->ensurePageCategory(page("/songs"));
  resolver->waitUntilIdle();
  resolver->ensurePageCategory(page("/songs"));
  resolver->waitUntilIdle();
  EXPECT_EQ(single.count("host.example/songs"), 1);
  EXPECT_EQ(resolver->lookupPageCategory(page("/songs")), Category::music);
  EXPECT_EQ(database.blockCategory(same), "Music");
  EXPECT_EQ(database.blockCategory(www), "Music");
  EXPECT_EQ(database.blockCategory(otherPage), "Other");
  EXPECT_EQ(database.blockCategory(meeting), "Other");
  EXPECT_EQ(database.blockCategory(filed), "Work");
  const auto row = database.records->pageMetadata("host.example", "/songs");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->categorySource, "seo");
}

TEST_F(PageCategoryTest, FailedPageFetchIsRecordedOnceAndSecretPathsAreNeverFetched) {
  auto resolver = makeResolver();
  resolver->resolvePage(page("/missing"));
  resolver->resolvePage(page("/missing"));
  EXPECT_EQ(single.count("host.example/missing"), 1);
  const auto row = database.records->pageMetadata("host.example", "/missing");
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->fetchSucceeded);
  EXPECT_EQ(row->category, std::nullopt);

  for (auto path : {"/reset-password/9f86d081884c7d659a2feaa0c55ad015", "/invite/Q2hlY2tPdXRUaGlzVG9rZW4xMjM",
                    "/auth/magic/abc", "/u/123e4567-e89b-12d3-a456-426614174000"}) {
    resolver->ensurePageCategory(page(path));
    resolver->resolvePage(page(path));
    resolver->waitUntilIdle();
    EXPECT_FALSE(database.records->pageMetadata("host.example", path)) << path;
  }
  EXPECT_EQ(single.total(), 1);
}

TEST_F(PageCategoryTest, NoPageFetchForSitesWithACategoryOrWithoutPageFetching) {
  auto resolver = makeResolver();
  cache->set("host.example", Category::news);
  resolver->resolvePage(page("/songs"));
  resolver->resolvePage(*VisitedPage::make("github.com", "/org/repo"));
  EXPECT_EQ(single.total(), 0);
  EXPECT_FALSE(database.records->pageMetadata("host.example", "/songs"));

  auto withoutPages = makeResolver(false);
  withoutPages->ensurePageCategory(*VisitedPage::make("other.example", "/x"));
  withoutPages->resolvePage(*VisitedPage::make("other.example", "/x"));
  withoutPages->waitUntilIdle();
  EXPECT_EQ(home.total() + single.total(), 0);
}

TEST_F(PageCategoryTest, APageOfANewSiteWaitsForTheSite) {
  home.serve("fresh.example", kNewsPage);
  single.serve("fresh.example/a", kResolverMusicPage);
  auto resolver = makeResolver();
  resolver->resolvePage(*VisitedPage::make("fresh.example", "/a"));
  EXPECT_EQ(home.count("fresh.example"), 1);
  EXPECT_EQ(single.total(), 0);  // the site got a category: its pages are never fetched
  home.serve("blank.example", "<html></html>");
  single.serve("blank.example/a", kResolverMusicPage);
  resolver->resolvePage(*VisitedPage::make("blank.example", "/a"));
  EXPECT_EQ(single.count("blank.example/a"), 1);
  EXPECT_EQ(resolver->lookupPageCategory(*VisitedPage::make("blank.example", "/a")), Category::music);
}

TEST_F(SiteCategoryResolverTest, LoadFillsBothCachesFromValidRowsOnly) {
  auto identity = [](const char* domain, std::optional<std::string> category, bool resolved) {
    SiteIdentity row;
    row.domain = domain;
    row.category = std::move(category);
    row.categoryResolved = resolved;
    return row;
  };
  database.putIdentity(identity("www.MiXed.example", "Music", true));
  database.putIdentity(identity("old.example", "Productivity", true));  // not a current display name
  database.putIdentity(identity("open.example", "News", false));
  database.putIdentity(identity("none.example", std::nullopt, true));
  for (auto path : {"/ok", "/", "/q?x=1"}) {
    PageMetadata page;
    page.domain = "pages.example";
    page.path = path;
    page.category = "Video";
    page.fetchSucceeded = true;
    database.records->recategorizeSitePages(page);
  }
  auto resolver = makeResolver();
  resolver->load();
  EXPECT_EQ(resolver->category("mixed.example"), Category::music);
  EXPECT_EQ(resolver->category("old.example"), std::nullopt);
  EXPECT_EQ(resolver->category("open.example"), std::nullopt);
  EXPECT_EQ(cache->size(), 1u);
  EXPECT_EQ(pageCache->size(), 1u);
  EXPECT_EQ(resolver->lookupPageCategory(*VisitedPage::make("pages.example", "/ok")), Category::video);
}

}  // namespace
}  // namespace orlune
