#include "model/streams/designation_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/main_executor.h"
#include "database/sql/connection.h"
#include "settings/meta_store.h"
#include "streams_test_database.h"

namespace orlune {
namespace {

using testing::StreamsTestDatabase;
using Kind = DesignationOverrides::Kind;

constexpr std::int64_t kNow = 1'710'000'000'000;
constexpr std::int64_t kWindowStart = kNow - DesignationStore::kCandidateWindowMs;
constexpr std::int64_t kHour = 3'600'000;

class RecordingFiling final : public CandidateCategoryFiling {
 public:
  std::vector<std::string> calls;
  bool fail = false;
  void fileSite(const std::string& domain, const std::string& category) override {
    if (fail) throw std::runtime_error("filing failed");
    calls.push_back("site " + domain + " " + category);
  }
  void fileApplication(const std::string& appName, const std::string& bundleID,
                       const std::string& category) override {
    if (fail) throw std::runtime_error("filing failed");
    calls.push_back("app " + appName + " " + bundleID + " " + category);
  }
};

class DesignationStoreTest : public ::testing::Test {
 protected:
  StreamsTestDatabase db;
  ManualMainExecutor main;
  RecordingFiling filing;
  std::map<std::string, std::string> calendars{{"cal-work", "Work"}};
  std::vector<StoreQuery> queries;
  int candidateLoads = 0;
  std::unique_ptr<DesignationStore> store;

  void makeStore() {
    store = std::make_unique<DesignationStore>(
        db.queue(),
        [this] {
          ++candidateLoads;
          return calendars;
        },
        [] { return kNow; }, StoreObservationHooks{[this](StoreQuery q) { queries.push_back(q); }}, main,
        filing);
  }

  std::vector<DesignationCandidate> load() {
    return db.queue().read(
        [&](Connection& c) { return DesignationStore::loadCandidates(kWindowStart, calendars, c); });
  }
  void designate(Kind kind, const std::string& key, Designation d) {
    db.queue().write([&](Connection& c) { DesignationOverrideRow{kind, key, d, 1}.save(c); });
  }
};

std::vector<std::string> candidateIDs(const std::vector<DesignationCandidate>& candidates) {
  std::vector<std::string> ids;
  for (const auto& candidate : candidates) ids.push_back(candidate.id());
  return ids;
}

TEST_F(DesignationStoreTest, CandidatesComeFromTheWindowWithTotalsNamesAndOrder) {
  const std::int64_t t = kNow - 2 * kHour;
  db.addSite("github.com", "GitHub");
  db.addBlock(t, t + kHour, "Firefox", "org.mozilla.firefox", "github.com", "Development");
  db.addBlock(t + kHour, t + 2 * kHour, "Firefox", "org.mozilla.firefox", "github.com", "Development");
  db.addBlock(t, t + kHour, "Code", "com.microsoft.VSCode", std::nullopt, "Development");
  db.addBlock(t + kHour, t + kHour + 1000, "Visual Studio Code", "com.microsoft.VSCode", std::nullopt,
              "Development");
  db.addBlock(t, t + 1000, "Zed", "dev.zed.Zed", std::nullopt);              // ties with the site below
  db.addBlock(t, t + 1000, "Firefox", "org.mozilla.firefox", "aa.example");  // no site name
  db.addBlock(t, t, "Nothing", "", "", "Other");                             // neither site nor bundle
  db.addBlock(kWindowStart - 1, kWindowStart + kHour, "Old", "old.app", std::nullopt);  // starts before
  db.addBlock(kWindowStart - 10 * kHour, kWindowStart - 9 * kHour, "Code Insiders", "com.microsoft.VSCode",
              std::nullopt);
  db.addEvent("e1", "cal-work", t, t + 1000);
  db.addEvent("e2", "cal-other", t, t + 500);

  const auto candidates = load();
  EXPECT_EQ(candidateIDs(candidates),
            (std::vector<std::string>{"app:org.mozilla.firefox", "site:github.com",
                                      "app:com.microsoft.VSCode", "app:dev.zed.Zed", "calendar:cal-work",
                                      "site:aa.example", "calendar:cal-other"}));
  EXPECT_EQ(candidates[0].durationMs, 2 * kHour + 1000);  // a browser's total holds its sites
  EXPECT_EQ(candidates[0].name, "Firefox");
  EXPECT_EQ(candidates[0].category, std::nullopt);  // browsers never give one
  EXPECT_EQ(candidates[1],
            (DesignationCandidate{Kind::site, "github.com", "GitHub", 2 * kHour, "Development"}));
  EXPECT_EQ(candidates[2].name, "Visual Studio Code");  // the latest block's name
  EXPECT_EQ(candidates[2].durationMs, kHour + 1000);
  EXPECT_EQ(candidates[4], (DesignationCandidate{Kind::calendar, "cal-work", "Work", 1000, std::nullopt}));
  EXPECT_EQ(candidates[5].name, std::nullopt);
  EXPECT_EQ(candidates[6].name, std::nullopt);  // no calendar name
}

TEST_F(DesignationStoreTest, OverridesWithoutRecentTimeAreCandidatesWithTheirLatestCategory) {
  const std::int64_t old = kWindowStart - 100 * kHour;
  db.addBlock(old, old + 1000, "Firefox", "org.mozilla.firefox", "shop.example", "Shopping");
  db.addBlock(old + 5000, old + 6000, "Firefox", "org.mozilla.firefox", "shop.example", "News");
  db.addBlock(old, old + 1000, "Mail", "com.apple.mail", std::nullopt, "Communication");
  db.addBlock(old, old + 1000, "Firefox", "org.mozilla.firefox", std::nullopt, "Web Browsing");
  designate(Kind::site, "shop.example", Designation::personal);
  designate(Kind::app, "com.apple.mail", Designation::work);
  designate(Kind::app, "org.mozilla.firefox", Designation::work);
  designate(Kind::calendar, "cal-work", Designation::work);
  designate(Kind::site, "never.example", Designation::work);

  const auto candidates = load();
  EXPECT_EQ(candidates, (std::vector<DesignationCandidate>{
                            {Kind::app, "com.apple.mail", std::nullopt, 0, "Communication"},
                            {Kind::app, "org.mozilla.firefox", std::nullopt, 0, std::nullopt},
                            {Kind::calendar, "cal-work", "Work", 0, std::nullopt},
                            {Kind::site, "never.example", std::nullopt, 0, std::nullopt},
                            {Kind::site, "shop.example", std::nullopt, 0, "News"},
                        }));
}

TEST_F(DesignationStoreTest, TheLatestBlockDecidesTheCategory) {
  const std::int64_t t = kNow - 10 * kHour;
  db.addBlock(t + 100, t + 200, "Firefox", "org.mozilla.firefox", "docs.example", "Documentation");
  db.addBlock(t, t + 100, "Firefox", "org.mozilla.firefox", "docs.example", "Reference");  // earlier start
  db.addBlock(t + 100, t + 300, "Notes", "notes.app", std::nullopt, "Documentation");
  db.addBlock(t + 100, t + 300, "Notes", "notes.app", std::nullopt, "Personal");  // same start, later id
  const auto candidates = load();
  CandidateCategories categories;
  for (const auto& c : candidates) {
    if (c.category) categories[c.id()] = *c.category;
  }
  EXPECT_EQ(categories,
            (CandidateCategories{{"site:docs.example", "Documentation"}, {"app:notes.app", "Personal"}}));
  EXPECT_EQ(db.queue().read([&](Connection& c) {
    return DesignationStore::candidateCategories(candidates, kWindowStart, c);
  }),
            categories);
}

// The candidates read in one unordered pass are what a replay of the
// window's blocks in (start, id) order gives: totals, each application's
// latest name and each candidate's latest category, on a shuffled history
// with ties of start, renamed applications, browsers and empty sites.
TEST_F(DesignationStoreTest, CandidatesEqualAnOrderedReplayOfTheWindow) {
  const char* const apps[] = {"org.mozilla.firefox", "notes.app", "editor.app", "mail.app"};
  const char* const sites[] = {"", "a.example", "b.example", "c.example"};
  const char* const categories[] = {"Development", "News", "Reference", "Personal"};
  std::uint64_t seed = 7;
  auto next = [&seed](std::uint64_t bound) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((seed >> 33) % bound);
  };
  db.addSite("a.example", "A");
  for (int i = 0; i < 600; ++i) {
    // Starts from before the window to its end, many of them shared.
    const std::int64_t start = kWindowStart - 20 * kHour + next(400) * 2 * kHour;
    const int app = next(4);
    std::optional<std::string> site;
    if (app == 0 || next(4) == 0) site = sites[next(4)];
    const std::string name = std::string("App ") + std::to_string(app) + (next(3) == 0 ? " renamed" : "");
    db.addBlock(start, start + next(5) * 60'000, name, apps[app], site, categories[next(4)]);
  }
  designate(Kind::site, "gone.example", Designation::work);
  db.addBlock(kWindowStart - 5 * kHour, kWindowStart - 4 * kHour, "Firefox", "org.mozilla.firefox",
              "gone.example", "News");

  struct Reference {
    std::int64_t totalMs = 0;
    std::string name;
  };
  std::map<std::string, Reference> sitesSeen;
  std::map<std::string, Reference> appsSeen;
  db.queue().read([&](Connection& c) {
    c.forEach(
        "SELECT start_ts, end_ts, site_domain, bundle_id, app_name FROM blocks WHERE start_ts >= ? "
        "ORDER BY start_ts, id",
        sqlArguments(kWindowStart), [&](const Row& row) {
          const std::int64_t span = row.int64("end_ts") - row.int64("start_ts");
          if (auto site = row.optionalText("site_domain"); site && !site->empty())
            sitesSeen[*site].totalMs += span;
          Reference& app = appsSeen[row.text("bundle_id")];
          app.totalMs += span;
          app.name = row.text("app_name");
        });
  });

  const auto candidates = load();
  std::vector<DesignationCandidate> withoutCategories;
  for (const auto& candidate : candidates) {
    DesignationCandidate bare = candidate;
    bare.category.reset();
    withoutCategories.push_back(bare);
    switch (candidate.kind) {
      case Kind::site: {
        const auto found = sitesSeen.find(candidate.key);
        if (found == sitesSeen.end()) {
          EXPECT_EQ(candidate.key, "gone.example");
          EXPECT_EQ(candidate.durationMs, 0);
          break;
        }
        EXPECT_EQ(candidate.durationMs, found->second.totalMs) << candidate.key;
        EXPECT_EQ(candidate.name,
                  candidate.key == "a.example" ? std::optional<std::string>("A") : std::nullopt);
        break;
      }
      case Kind::app: {
        const auto found = appsSeen.find(candidate.key);
        ASSERT_NE(found, appsSeen.end()) << candidate.key;
        EXPECT_EQ(candidate.durationMs, found->second.totalMs) << candidate.key;
        EXPECT_EQ(candidate.name, found->second.name) << candidate.key;
        break;
      }
      case Kind::calendar:
        break;
    }
  }
  EXPECT_EQ(candidates.size(), sitesSeen.size() + appsSeen.size() + 1);

  // The categories are those of the ordered replay of the window, then of
  // all time for the candidates the window leaves without one.
  CandidateCategories loaded;
  for (const auto& candidate : candidates) {
    if (candidate.category) loaded[candidate.id()] = *candidate.category;
  }
  EXPECT_EQ(loaded, db.queue().read([&](Connection& c) {
    return DesignationStore::candidateCategories(withoutCategories, kWindowStart, c);
  }));
  EXPECT_EQ(loaded.at("site:gone.example"), "News");
  EXPECT_FALSE(loaded.contains("app:org.mozilla.firefox"));
}

TEST_F(DesignationStoreTest, CandidatesWithoutRecentBlocksTakeTheirLatestCategoryOfAllTime) {
  // A site seen only before the window gets the category of its latest
  // block; a browser and a calendar never get one.
  const std::int64_t old = kWindowStart - 10 * kHour;
  db.addBlock(old, old + 1, "Firefox", "org.mozilla.firefox", "a.example", "News");
  db.addBlock(old + 1, old + 2, "Firefox", "org.mozilla.firefox", "a.example", "Shopping");
  const std::vector<DesignationCandidate> candidates{
      {Kind::site, "a.example", std::nullopt, 0, std::nullopt},
      {Kind::app, "org.mozilla.firefox", std::nullopt, 0, std::nullopt},
      {Kind::calendar, "c", std::nullopt, 0, std::nullopt}};
  EXPECT_EQ(db.queue().read([&](Connection& c) {
    return DesignationStore::candidateCategories(candidates, kWindowStart, c);
  }),
            (CandidateCategories{{"site:a.example", "Shopping"}}));
}

TEST_F(DesignationStoreTest, StartLoadsOnceAndFollowsTheOverrides) {
  const std::int64_t t = kNow - kHour;
  db.addBlock(t, t + 1000, "Mail", "com.apple.mail", std::nullopt, "Communication");
  designate(Kind::site, "news.example", Designation::personal);
  makeStore();
  int notified = 0;
  store->addObserver([&] { ++notified; });
  EXPECT_TRUE(store->state().candidates.empty());

  store->start();
  store->start();
  EXPECT_EQ(candidateLoads, 1);
  EXPECT_EQ(candidateIDs(store->state().candidates),
            (std::vector<std::string>{"app:com.apple.mail", "site:news.example"}));
  EXPECT_EQ(store->state().overrides.sites,
            (std::map<std::string, Designation>{{"news.example", Designation::personal}}));
  EXPECT_EQ(queries, (std::vector<StoreQuery>{StoreQuery::designations}));
  const int afterStart = notified;
  EXPECT_GE(afterStart, 1);

  store->setDesignation(Designation::work, Kind::app, "com.apple.mail");
  main.runPending();
  EXPECT_EQ(store->state().overrides.apps,
            (std::map<std::string, Designation>{{"com.apple.mail", Designation::work}}));
  EXPECT_EQ(db.count("SELECT updated_at FROM designation_overrides WHERE kind = 'app'"), kNow);

  store->setDesignation(std::nullopt, Kind::site, "news.example");
  store->setDesignation(std::nullopt, Kind::site, "absent.example");  // nothing to clear: no failure
  main.runPending();
  EXPECT_TRUE(store->state().overrides.sites.empty());

  // Personal folders live in meta, which the observation follows too.
  EXPECT_TRUE(store->addPersonalFolder("/home/me/Taxes"));
  main.runPending();
  EXPECT_EQ(store->state().overrides.personalFolders, (std::vector<std::string>{"/home/me/Taxes"}));

  // A write elsewhere that leaves the overrides equal delivers nothing.
  const int before = notified;
  db.execute("INSERT INTO meta (key, value) VALUES ('recordingPaused', '1')");
  main.runPending();
  EXPECT_EQ(notified, before);
  EXPECT_EQ(store->state().candidates.size(), 2u);  // loaded once, never refreshed by overrides
}

TEST_F(DesignationStoreTest, AFailingCandidateLoadGivesNoCandidatesAndTheOverridesStillArrive) {
  designate(Kind::calendar, "cal-work", Designation::work);
  db.execute("DROP TABLE events");
  makeStore();
  store->start();
  EXPECT_TRUE(store->state().candidates.empty());
  EXPECT_EQ(store->state().overrides.calendars.size(), 1u);
}

TEST_F(DesignationStoreTest, ADestroyedStoreHearsNothingMore) {
  makeStore();
  store->start();
  store.reset();
  designate(Kind::site, "x.example", Designation::work);
  EXPECT_NO_THROW(main.runPending());
}

TEST_F(DesignationStoreTest, SetOverrideFilesSitesAndAppsAndLeavesCalendarsAlone) {
  const std::int64_t t = kNow - kHour;
  db.addBlock(t, t + 1000, "Mail", "com.apple.mail", std::nullopt, "Communication");
  db.addBlock(t, t + 2000, "Firefox", "org.mozilla.firefox", "news.example", "News");
  db.addEvent("e1", "cal-work", t, t + 500);
  designate(Kind::app, "no.name.app", Designation::work);
  makeStore();
  store->start();
  const auto candidates = store->state().candidates;
  ASSERT_EQ(candidateIDs(candidates),
            (std::vector<std::string>{"app:org.mozilla.firefox", "site:news.example", "app:com.apple.mail",
                                      "calendar:cal-work", "app:no.name.app"}));

  store->setOverride("Finances", candidates[1]);
  store->setOverride("Work", candidates[2]);
  store->setOverride("Work", candidates[4]);
  store->setOverride("Work", candidates[3]);
  EXPECT_EQ(filing.calls,
            (std::vector<std::string>{"site news.example Finances", "app Mail com.apple.mail Work",
                                      "app no.name.app no.name.app Work"}));
  EXPECT_EQ(store->state().candidates[1].category, "Finances");
  EXPECT_EQ(store->state().candidates[2].category, "Work");
  EXPECT_EQ(store->state().candidates[3].category, std::nullopt);

  filing.fail = true;
  EXPECT_THROW(store->setOverride("Gaming", candidates[1]), std::runtime_error);
  EXPECT_EQ(store->state().candidates[1].category, "Finances");
}

TEST_F(DesignationStoreTest, PersonalFoldersStayMinimalAndSorted) {
  auto add = [&](const std::string& path) {
    return db.queue().write([&](Connection& c) { return DesignationStore::addPersonalFolder(path, c); });
  };
  auto remove = [&](const std::string& path) {
    db.queue().write([&](Connection& c) { DesignationStore::removePersonalFolder(path, c); });
  };
  auto folders = [&] { return db.queue().read([](Connection& c) { return MetaStore::personalFolders(c); }); };

  EXPECT_FALSE(add("Documents/Taxes"));
  EXPECT_FALSE(add("~/Taxes"));
  EXPECT_FALSE(add("/"));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM meta WHERE key = 'personalFolders'"), 0);

  EXPECT_TRUE(add(" /home/me/Docs/Taxes/ "));
  EXPECT_TRUE(add("/home/me/Docs/folder 10"));
  EXPECT_TRUE(add("/home/me/Docs/folder 2"));
  EXPECT_TRUE(add("/home/me/Docs/bank"));
  EXPECT_EQ(folders(), (std::vector<std::string>{"/home/me/Docs/bank", "/home/me/Docs/folder 2",
                                                 "/home/me/Docs/folder 10", "/home/me/Docs/Taxes"}));
  EXPECT_FALSE(add("/home/me/Docs/Taxes"));       // the same folder again
  EXPECT_FALSE(add("/home/me/Docs/Taxes/2024"));  // below a stored folder
  EXPECT_FALSE(add("/home/me/Docs/Taxes/../Taxes"));

  EXPECT_TRUE(add("/home/me/Docs/"));  // above them all: replaces them
  EXPECT_EQ(folders(), (std::vector<std::string>{"/home/me/Docs"}));

  remove("/home/me/docs");  // letter case must match
  EXPECT_EQ(folders(), (std::vector<std::string>{"/home/me/Docs"}));
  remove("/home/me/Docs");
  EXPECT_TRUE(folders().empty());
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM meta WHERE key = 'personalFolders'"), 0);
}

TEST_F(DesignationStoreTest, AppNamesAreTheSiteLessNamesOfTheBundle) {
  db.addBlock(1, 2, "Code", "com.microsoft.VSCode", std::nullopt);
  db.addBlock(3, 4, "Visual Studio Code", "com.microsoft.VSCode", std::nullopt);
  db.addBlock(5, 6, "Code", "com.microsoft.VSCode", std::nullopt);
  db.addBlock(5, 6, "Code (web)", "com.microsoft.VSCode", "vscode.dev");
  auto names =
      db.queue().read([](Connection& c) { return DesignationStore::appNames("com.microsoft.VSCode", c); });
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Code", "Visual Studio Code"}));
}

// On disk: letter case tells folders apart, and a symlink is resolved on
// both sides so that it can neither duplicate nor lead around a folder.
TEST_F(DesignationStoreTest, PersonalFoldersOnDiskCompareResolvedAndCaseSensitively) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("orlune-folders-" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (const char* dir : {"a/taxes/2024", "a/Taxes", "b/school"}) fs::create_directories(root / dir);
  fs::create_directory_symlink(root / "a/taxes", root / "link-to-taxes");
  fs::create_directory_symlink(root / "a/taxes/2024", root / "b/link-to-2024");
  const std::string r = fs::canonical(root).string();

  struct Case {
    const char* name;
    std::string path;
    bool added;
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {"a child first", r + "/a/taxes/2024", true, {r + "/a/taxes/2024"}},
      {"its parent replaces it", r + "/a/taxes", true, {r + "/a/taxes"}},
      {"other letter case is another folder", r + "/a/Taxes", true, {r + "/a/taxes", r + "/a/Taxes"}},
      {"a child of a listed folder is refused", r + "/a/taxes/2024", false, {r + "/a/taxes", r + "/a/Taxes"}},
      {"a link to a listed folder is the same folder",
       r + "/link-to-taxes",
       false,
       {r + "/a/taxes", r + "/a/Taxes"}},
      {"a link into a listed folder is refused",
       r + "/b/link-to-2024",
       false,
       {r + "/a/taxes", r + "/a/Taxes"}},
      {"a link into a listed folder to a folder not there yet is refused",
       r + "/b/link-to-2024/later",
       false,
       {r + "/a/taxes", r + "/a/Taxes"}},
      {"a parent through its own path replaces both", r + "/a", true, {r + "/a"}},
      {"an unrelated folder is added", r + "/b/school", true, {r + "/a", r + "/b/school"}},
  };
  for (const Case& c : cases) {
    const bool added =
        db.queue().write([&](Connection& conn) { return DesignationStore::addPersonalFolder(c.path, conn); });
    EXPECT_EQ(added, c.added) << c.name;
    EXPECT_EQ(db.queue().read([](Connection& conn) { return MetaStore::personalFolders(conn); }), c.after)
        << c.name;
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace orlune
