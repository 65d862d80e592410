#include "settings/category_migrations.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "category_test_database.h"
#include "database/sql/sql_error.h"
#include "settings/meta_store.h"

namespace orlune {
namespace {

using testing::CategoryTestDatabase;

// A small stand-in for the built-in domain table.
std::optional<Category> builtInSite(std::string_view domain) {
  static const std::map<std::string, Category, std::less<>> table = {
      {"espn.com", Category::sports},       {"bbc.co.uk", Category::news},
      {"nature.com", Category::science},    {"spotify.com", Category::music},
      {"mayoclinic.org", Category::health}, {"bank.com", Category::finances},
  };
  std::string_view current = domain;
  while (true) {
    if (auto it = table.find(current); it != table.end()) return it->second;
    const auto dot = current.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    current.remove_prefix(dot + 1);
  }
}

struct Fixture {
  CategoryTestDatabase db;
  int reclassifications = 0;
  std::map<std::string, std::string> declaredTypes;  // app path → category type

  CategoryMigrationServices services() {
    CategoryMigrationServices s;
    s.builtInSiteCategory = builtInSite;
    s.applicationCategoryType = [this](std::string_view path) -> std::optional<std::string> {
      if (auto it = declaredTypes.find(std::string(path)); it != declaredTypes.end()) return it->second;
      return std::nullopt;
    };
    s.reclassifyBlockWorkTypes = [this](Connection&, std::int64_t nowMs, const Calendar&) {
      EXPECT_EQ(nowMs, 42);
      ++reclassifications;
    };
    s.nowMs = [] { return std::int64_t{42}; };
    s.currentCalendar = [] { return Calendar::utc(); };
    return s;
  }

  // Runs the passes as the database open does: each in a write of its own.
  std::vector<bool> runAll() {
    std::vector<bool> ran;
    for (const auto& pass : oneTimeCategoryPasses(services())) {
      ran.push_back(db.queue().write([&](Connection& c) { return pass(c); }));
    }
    return ran;
  }
};

TEST(CategoryMigrations, EmptyDatabaseSetsTheThreeMarkers) {
  Fixture f;
  EXPECT_EQ(f.runAll(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(f.db.raw(MetaKey::categoryRenameMigration), std::optional<std::string>("v6"));
  EXPECT_EQ(f.db.raw(MetaKey::subjectCategoryRefile), std::optional<std::string>("v1"));
  EXPECT_EQ(f.db.raw(MetaKey::personalCategoryRefile), std::optional<std::string>("v2"));
  EXPECT_EQ(f.reclassifications, 1);
  EXPECT_EQ(f.runAll(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(f.reclassifications, 1);
}

TEST(CategoryMigrations, AnOlderMarkerRunsTheMigrationAgain) {
  Fixture f;
  f.db.put(MetaKey::categoryRenameMigration, "v5");
  f.db.put(MetaKey::subjectCategoryRefile, "v1");
  const auto docs = f.db.addBlock({"Pages", "com.apple.iWork.Pages", "Docs"});
  const auto news = f.db.addBlock({"Safari", "com.apple.Safari", "News", "espn.com"});
  EXPECT_EQ(f.runAll(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(f.db.blockCategory(docs), "Work");
  EXPECT_EQ(f.db.blockCategory(news), "News");  // the subject re-file was already done
}

TEST(CategoryMigrations, RenameRewritesLegacyOverrideValuesWithSortedKeys) {
  Fixture f;
  f.db.put(MetaKey::categoryOverrides,
           R"({"sites":{"z.com":"Video Streaming","a.com":"News"},"apps":{"zed":"Research","n":7},"x":[1]})");
  f.runAll();
  EXPECT_EQ(f.db.raw(MetaKey::categoryOverrides),
            std::optional<std::string>(
                R"({"apps":{"n":7,"zed":"Reference"},"sites":{"a.com":"News","z.com":"Video"},"x":[1]})"));
}

TEST(CategoryMigrations, RenameLeavesCurrentOrForeignOverrideTextByteForByte) {
  for (const std::string& text : {std::string(R"({ "sites": {"b.com":"News"}, "apps": {} })"),
                                  std::string("not json at all"), std::string(R"(["Writing"])")}) {
    Fixture f;
    f.db.put(MetaKey::categoryOverrides, text);
    f.runAll();
    EXPECT_EQ(f.db.raw(MetaKey::categoryOverrides), std::optional<std::string>(text));
  }
}

TEST(CategoryMigrations, RenameRederivesBlocksAndSites) {
  Fixture f;
  f.db.put(MetaKey::categoryOverrides, R"({"apps":{"my editor":"Development"}})");
  f.declaredTypes["/apps/game.desktop"] = "public.app-category.games";
  const auto docs = f.db.addBlock({"Mystery", "org.example.mystery", "Docs"});
  const auto uncategorized = f.db.addBlock({"Safari", "com.apple.Safari", "Uncategorized", "unknown.net"});
  const auto mediaDev = f.db.addBlock({"My Editor", "org.example.editor", "Media"});
  const auto mediaUnknown = f.db.addBlock({"Player", "org.example.player", "Media"});
  const auto issues = f.db.addBlock(
      {"Safari", "com.apple.Safari", "Reference", "github.com", "https://github.com/acme/web/issues/4"});
  const auto repo =
      f.db.addBlock({"Safari", "com.apple.Safari", "Reference", "github.com", "https://github.com/acme/web"});
  const auto noUrl = f.db.addBlock({"Safari", "com.apple.Safari", "Reference", "github.com"});
  const auto workUnknown = f.db.addBlock({"Gadget", "org.example.gadget", "Work"});
  const auto workBrowser = f.db.addBlock({"Google Chrome", "com.google.Chrome", "Work"});
  const auto game = f.db.addBlock({"Arcade", "org.example.arcade", "Design", {}, {}, "/apps/game.desktop"});
  f.db.addSite("spotify.com", "Media");
  f.db.addSite("unknown.org", "Research");
  f.db.addSite("old.net", "Docs");

  f.runAll();
  EXPECT_EQ(f.db.blockCategory(docs), "Other");  // Docs → Work, then re-derived: nothing knows it
  EXPECT_EQ(f.db.blockCategory(uncategorized), "Other");
  EXPECT_EQ(f.db.blockCategory(mediaDev), "Development");
  EXPECT_EQ(f.db.blockCategory(mediaUnknown), "Audio");
  EXPECT_EQ(f.db.blockCategory(issues), "Project Management");
  EXPECT_EQ(f.db.blockCategory(repo), "Development");
  EXPECT_EQ(f.db.blockCategory(noUrl), "Development");
  EXPECT_EQ(f.db.blockCategory(workUnknown), "Other");
  EXPECT_EQ(f.db.blockCategory(workBrowser), "Web Browsing");
  EXPECT_EQ(f.db.blockCategory(game), "Gaming");  // and the subject re-file leaves it there
  EXPECT_EQ(f.db.siteCategory("spotify.com"), std::optional<std::string>("Music"));
  EXPECT_EQ(f.db.siteCategory("unknown.org"), std::optional<std::string>("Reference"));
  EXPECT_EQ(f.db.siteCategory("old.net"), std::optional<std::string>("Work"));
}

// Every block of the Audio, Video and Reference categories is filed by its
// own app, site and URL, each column told apart exactly (no site is not an
// empty site); blocks of other categories under the same key, and keys that
// derive nothing or Other, keep theirs.
TEST(CategoryMigrations, MediaReferenceBlocksAreFiledByTheirOwnKey) {
  Fixture f;
  f.db.put(MetaKey::categoryOverrides,
           R"({"apps":{"my player":"Music","idle tool":"Other"},)"
           R"("sites":{"clips.example":"Entertainment","docs.example":"Reference"}})");
  using NewBlock = testing::CategoryTestDatabase::NewBlock;
  const std::string firefox = "org.mozilla.firefox";
  const std::string issue = "https://github.com/acme/web/issues/4";
  struct Case {
    NewBlock block;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{"Player", "org.example.player", "Audio"}, "Audio"},  // nothing knows it
      {{"My Player", "org.example.mine", "Audio"}, "Music"},
      {{"My Player", "org.example.mine", "Reference"}, "Music"},          // same key, another source name
      {{"My Player", "org.example.mine", "Development"}, "Development"},  // not a source category
      {{"Idle Tool", "org.example.idle", "Audio"}, "Audio"},              // derives Other: left alone
      {{"Firefox", firefox, "Video", "open.spotify.com", "https://open.spotify.com/track/1"}, "Music"},
      {{"Firefox", firefox, "Reference", "github.com", issue}, "Project Management"},
      {{"Firefox", firefox, "Reference", "github.com", issue}, "Project Management"},
      {{"Firefox", firefox, "Reference", "github.com", "https://github.com/acme/web"}, "Development"},
      {{"Firefox", firefox, "Reference", "github.com"}, "Development"},  // no URL
      {{"Firefox", firefox, "Development", "github.com", issue}, "Development"},
      {{"Firefox", firefox, "Reference"}, "Web Browsing"},  // no site
      {{"Firefox", firefox, "Reference", {}, "https://plain.example/"}, "Web Browsing"},
      {{"Firefox", firefox, "Reference", ""}, "Reference"},  // an empty site is a site nothing knows
      {{"Firefox", firefox, "Reference", "unknown.example"}, "Reference"},
      {{"Firefox", firefox, "Reference", "docs.example"}, "Reference"},  // already right
      {{"Firefox", firefox, "Reference", "www.nature.com"}, "Science"},
      {{"Firefox", firefox, "Video", "clips.example", "https://clips.example/v/1"}, "Entertainment"},
      {{"My Player", "org.example.mine", "Video", "clips.example", "https://clips.example/v/1"}, "Music"},
      {{"Firefox", firefox, "News", "clips.example", "https://clips.example/v/1"}, "News"},
  };
  std::vector<std::int64_t> ids;
  for (const Case& c : cases) ids.push_back(f.db.addBlock(c.block));
  // Twice in one write: the second finds the blocks filed and leaves no
  // table of its own behind.
  const std::int64_t leftOver = f.db.queue().write([&](Connection& c) {
    rederiveMediaReferenceBlocks(c, f.services());
    rederiveMediaReferenceBlocks(c, f.services());
    return *c.queryInt64("SELECT COUNT(*) FROM temp.sqlite_master");
  });
  EXPECT_EQ(leftOver, 0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const NewBlock& b = cases[i].block;
    EXPECT_EQ(f.db.blockCategory(ids[i]), cases[i].expected)
        << "case " << i << ": " << b.appName << " " << b.bundleID << " " << b.category << " "
        << b.siteDomain.value_or("<no site>") << " " << b.url.value_or("<no url>");
  }
}

TEST(CategoryMigrations, AppOnlyPassMovesByNameBundleAndCategory) {
  Fixture f;
  f.declaredTypes["/a/one.desktop"] = "public.app-category.developer-tools";
  f.declaredTypes["/a/two.desktop"] = "public.app-category.graphics-design";
  const auto first = f.db.addBlock({"Tool", "org.example.tool", "Work", {}, {}, "/a/one.desktop"});
  const auto second = f.db.addBlock({"Tool", "org.example.tool", "Work", {}, {}, "/a/two.desktop"});
  f.db.queue().write([&](Connection& c) { rederiveAppOnlyBlocks(c, f.services()); });
  // The first combination moves both blocks; the second finds none left.
  EXPECT_EQ(f.db.blockCategory(first), "Development");
  EXPECT_EQ(f.db.blockCategory(second), "Development");
}

TEST(CategoryMigrations, SubjectAndPersonalRefiles) {
  Fixture f;
  f.db.put(MetaKey::categoryRenameMigration, "v6");
  f.db.put(MetaKey::categoryOverrides, R"({"sites":{"club.example":"Sports"}})");
  f.declaredTypes["/a/fit.desktop"] = "public.app-category.healthcare-fitness";
  f.declaredTypes["/a/game.desktop"] = "public.app-category.games";
  const auto sportsSite = f.db.addBlock({"Firefox", "org.mozilla.firefox", "News", "www.espn.com"});
  const auto overriddenSite =
      f.db.addBlock({"Firefox", "org.mozilla.firefox", "Communities", "club.example"});
  const auto newsSite = f.db.addBlock({"Firefox", "org.mozilla.firefox", "News", "bbc.co.uk"});
  const auto codeHost = f.db.addBlock({"Firefox", "org.mozilla.firefox", "Reference", "github.com"});
  const auto game = f.db.addBlock({"Arcade", "org.example.arcade", "Video", {}, {}, "/a/game.desktop"});
  const auto fitness = f.db.addBlock({"Fit", "org.example.fit", "Personal", {}, {}, "/a/fit.desktop"});
  const auto bank = f.db.addBlock({"Firefox", "org.mozilla.firefox", "Personal", "online.bank.com"});
  const auto personal = f.db.addBlock({"Diary", "org.example.diary", "Personal"});
  f.db.addSite("espn.com", "News");
  f.db.addSite("bbc.co.uk", "News");
  f.db.addSite("nature.com", "Reference");
  f.db.addSite("mayoclinic.org", "Personal");
  f.db.addSite("plain.org", "Personal");

  f.runAll();
  EXPECT_EQ(f.db.blockCategory(sportsSite), "Sports");
  EXPECT_EQ(f.db.blockCategory(overriddenSite), "Sports");
  EXPECT_EQ(f.db.blockCategory(newsSite), "News");
  EXPECT_EQ(f.db.blockCategory(codeHost), "Reference");  // Development is no subject target
  EXPECT_EQ(f.db.blockCategory(game), "Video");          // Gaming is no subject target
  EXPECT_EQ(f.db.blockCategory(fitness), "Health");
  EXPECT_EQ(f.db.blockCategory(bank), "Finances");
  EXPECT_EQ(f.db.blockCategory(personal), "Personal");
  EXPECT_EQ(f.db.siteCategory("espn.com"), std::optional<std::string>("Sports"));
  EXPECT_EQ(f.db.siteCategory("bbc.co.uk"), std::optional<std::string>("News"));
  EXPECT_EQ(f.db.siteCategory("nature.com"), std::optional<std::string>("Science"));
  EXPECT_EQ(f.db.siteCategory("mayoclinic.org"), std::optional<std::string>("Health"));
  EXPECT_EQ(f.db.siteCategory("plain.org"), std::optional<std::string>("Personal"));
}

// Every statement of every pass, failed in turn: a failed pass leaves the
// database exactly as it was (marker included) and a later run completes.
TEST(CategoryMigrations, EachPassIsAllOrNothing) {
  Fixture f;
  f.db.put(MetaKey::categoryOverrides, R"({"apps":{"zed":"Research"},"sites":{"club.example":"Sports"}})");
  f.db.addBlock({"Pages", "com.apple.iWork.Pages", "Docs"});
  f.db.addBlock({"Player", "org.example.player", "Media"});
  f.db.addBlock({"Firefox", "org.mozilla.firefox", "News", "espn.com"});
  f.db.addBlock({"Firefox", "org.mozilla.firefox", "Communities", "club.example"});
  f.db.addBlock({"Firefox", "org.mozilla.firefox", "Personal", "bank.com"});
  f.db.addSite("spotify.com", "Media");
  f.db.addSite("nature.com", "Reference");
  f.db.addSite("mayoclinic.org", "Personal");

  const auto passes = oneTimeCategoryPasses(f.services());
  for (const auto& pass : passes) {
    int failures = 0;
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 200) << "a pass that never completes";
      const std::string before = f.db.snapshot();
      f.db.queue().failStatementAfter(n, SQLITE_IOERR);
      bool failed = false;
      try {
        f.db.queue().write([&](Connection& c) { return pass(c); });
      } catch (const SqlError&) {
        failed = true;
      }
      f.db.queue().clearInjectedFailure();
      if (!failed) break;
      ++failures;
      EXPECT_EQ(f.db.snapshot(), before) << "statement " << n;
    }
    EXPECT_GE(failures, 3);  // the marker read, some work and the marker write
  }
  EXPECT_EQ(f.db.raw(MetaKey::categoryRenameMigration), std::optional<std::string>("v6"));
  EXPECT_EQ(f.db.raw(MetaKey::subjectCategoryRefile), std::optional<std::string>("v1"));
  EXPECT_EQ(f.db.raw(MetaKey::personalCategoryRefile), std::optional<std::string>("v2"));
  EXPECT_EQ(f.db.siteCategory("spotify.com"), std::optional<std::string>("Music"));
  EXPECT_EQ(f.db.siteCategory("nature.com"), std::optional<std::string>("Science"));
  EXPECT_EQ(f.db.siteCategory("mayoclinic.org"), std::optional<std::string>("Health"));
}

TEST(CategoryMigrations, RunAtDatabaseOpenThroughTheHooks) {
  testing::TempDir dir;
  DatabaseOpenContext context;
  context.folders.applicationSupport = dir / "share";
  context.folders.home = dir / "home";
  context.nowMs = [] { return std::int64_t{1'710'000'000'000}; };
  context.currentCalendar = [] { return Calendar::utc(); };
  context.oneTimeCategoryPasses = oneTimeCategoryPasses();
  auto database = OrluneDatabase::open(dir / "journal.db", context);
  const auto marker = database->writer().read(
      [](Connection& c) { return MetaStore::value(MetaKey::personalCategoryRefile, c); });
  EXPECT_EQ(marker, std::optional<std::string>("v2"));
}

}  // namespace
}  // namespace orlune
