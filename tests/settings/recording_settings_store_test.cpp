#include "settings/recording_settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/sql/connection.h"
#include "settings/recording_exclusions.h"
#include "settings_test_database.h"

namespace orlune {
namespace {

using testing::SettingsTestDatabase;
using Change = RecordingSettingsStore::ExclusionChange;

class RecordingSettingsStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<RecordingSettingsStore> makeStore(
      std::optional<RecordingSettingsStore::Stored> initial = std::nullopt,
      SerialExecutor* writes = nullptr) {
    RecordingSettingsStore::Dependencies deps;
    deps.database = &db.queue();
    deps.writes = writes;
    deps.initial = std::move(initial);
    deps.mainExecutor = &main;
    deps.applyExclusions = [this](const std::set<std::string>& ids) { applied.push_back(ids); };
    deps.loadInstalledApplications = [this](auto completion) {
      ++loads;
      pendingLoad = std::move(completion);
    };
    deps.nowMs = [this] { return now; };
    deps.today = [this] { return today; };
    deps.cleanup = [this](std::string cutoff, std::function<void(std::int64_t)> done) {
      cleanups.push_back(cutoff);
      done(7);
    };
    deps.runningApplicationName = [this](std::string_view id) -> std::optional<std::string> {
      const auto found = running.find(std::string(id));
      if (found == running.end()) return std::nullopt;
      return found->second;
    };
    deps.ownBundleID = "app.orlune.Orlune";
    return std::make_unique<RecordingSettingsStore>(std::move(deps));
  }

  void finishLoad(std::vector<InstalledApplication> apps) {
    ASSERT_TRUE(pendingLoad);
    pendingLoad(std::move(apps));
    main.runPending();
  }

  std::vector<std::string> ids(const RecordingSettingsStore& store) {
    std::vector<std::string> out;
    for (const auto& app : store.excludedApps()) out.push_back(app.bundleID);
    return out;
  }

  SettingsTestDatabase db;
  ManualMainExecutor main;
  std::vector<std::set<std::string>> applied;
  std::function<void(std::vector<InstalledApplication>)> pendingLoad;
  int loads = 0;
  double now = 1'700'000'000'123.0;
  std::string today = "2024-03-31";
  std::vector<std::string> cleanups;
  std::map<std::string, std::string> running;
};

TEST_F(RecordingSettingsStoreTest, AddingStoresTheWholeSortedSetAndTellsCaptureOnce) {
  db.put(MetaKey::excludedBundleIDs, R"(["org.b.Beta"])");
  auto store = makeStore();
  EXPECT_EQ(store->addExclusion("com.a.Notes"), Change::changed);
  EXPECT_EQ(db.raw(MetaKey::excludedBundleIDs), R"(["com.a.Notes","org.b.Beta"])");
  EXPECT_EQ(db.raw(MetaKey::excludedAppAddedAt), R"({"com.a.Notes":1700000000123})");
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0], (std::set<std::string>{"com.a.Notes", "org.b.Beta"}));
  EXPECT_EQ(store->addExclusion("com.a.Notes"), Change::unchanged);
  EXPECT_EQ(store->removeExclusion("not.there"), Change::unchanged);
  EXPECT_EQ(applied.size(), 1u);
  EXPECT_EQ(store->removeExclusion("org.b.Beta"), Change::changed);
  EXPECT_EQ(applied.back(), std::set<std::string>{"com.a.Notes"});
  EXPECT_EQ(db.raw(MetaKey::excludedBundleIDs), R"(["com.a.Notes"])");
}

TEST_F(RecordingSettingsStoreTest, NamesComeFromInstalledRunningOrTheIdentifier) {
  db.put(MetaKey::excludedBundleIDs, R"(["com.apple.Notes","...","org.x.Run","org.y.Inst"])");
  running["org.x.Run"] = "Runner";
  auto store = makeStore();
  // Names: "...", "Notes", "Inst", "Runner".
  EXPECT_EQ(ids(*store), (std::vector<std::string>{"...", "org.y.Inst", "com.apple.Notes", "org.x.Run"}));
  EXPECT_EQ(store->excludedApps()[1].name, "Inst");
  EXPECT_EQ(store->excludedApps()[2].name, "Notes");
  EXPECT_EQ(store->excludedApps()[3].name, "Runner");
  store->loadInstalledApplicationsIfNeeded();
  EXPECT_TRUE(store->isLoadingInstalledApplications());
  store->loadInstalledApplicationsIfNeeded();
  EXPECT_EQ(loads, 1);
  finishLoad({{"org.y.Inst", "Alpha Tool", "/usr/share/applications/org.y.Inst.desktop"}});
  EXPECT_FALSE(store->isLoadingInstalledApplications());
  EXPECT_EQ(store->excludedApps()[1].name, "Alpha Tool");
  EXPECT_EQ(store->excludedApps()[1].url,
            std::filesystem::path("/usr/share/applications/org.y.Inst.desktop"));
}

TEST_F(RecordingSettingsStoreTest, SearchRanksPrefixMatchesFirstAndHidesOwnAndExcluded) {
  db.put(MetaKey::excludedBundleIDs, R"(["org.ex.Nope"])");
  auto store = makeStore();
  store->loadInstalledApplicationsIfNeeded();
  finishLoad({{"a.Piano", "Piano", "/p"},
              {"b.Notes", "Notes", "/n"},
              {"app.orlune.Orlune", "Orlune Notes", "/o"},
              {"org.ex.Nope", "Nope", "/x"},
              {"c.Zed", "Zed", "/z"},
              {"d.Annotate", "annotate", "/a"}});
  std::vector<std::string> names;
  for (const auto& app : store->searchInstalledApps("  NO ")) names.push_back(app.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Notes", "annotate", "Piano"}));
  EXPECT_TRUE(store->searchInstalledApps(" \n ").empty());
  EXPECT_EQ(store->searchInstalledApps("c.zed").size(), 1u);
}

// Names are folded fully, not just lower-cased, and every keystroke searches
// the same folded list.
TEST_F(RecordingSettingsStoreTest, SearchFoldsNamesAndIdentifiers) {
  auto store = makeStore();
  store->loadInstalledApplicationsIfNeeded();
  finishLoad({{"de.Strasse.Karte", "Straßenkarte", "/k"},
              {"org.Ελλάδα.Maps", "ΣΟΦΙΑ Atlas", "/s"},
              {"e.Writer", "Éditeur", "/e"}});
  struct Case {
    std::string typed;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"STRASSE", {"Straßenkarte"}}, {"straß", {"Straßenkarte"}}, {"σοφια", {"ΣΟΦΙΑ Atlas"}},
      {"ελλάδα", {"ΣΟΦΙΑ Atlas"}},   {"éd", {"Éditeur"}},         {"ed", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const auto& app : store->searchInstalledApps(c.typed)) names.push_back(app.name);
    EXPECT_EQ(names, c.names) << c.typed;
  }
}

// A stored list that cannot be read is never treated as "nothing excluded".
TEST_F(RecordingSettingsStoreTest, UnreadableExclusionsFailClosed) {
  db.put(MetaKey::excludedBundleIDs, R"(["com.secret.Vault"])");
  auto store = makeStore();
  ASSERT_EQ(ids(*store), std::vector<std::string>{"com.secret.Vault"});
  db.put(MetaKey::excludedBundleIDs, "{damaged");
  store->reload();
  EXPECT_TRUE(store->exclusionsUnreadable());
  EXPECT_EQ(ids(*store), std::vector<std::string>{"com.secret.Vault"});  // kept, not emptied

  EXPECT_EQ(store->removeExclusion("com.secret.Vault"), Change::refused);
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(store->addExclusion("com.other.Chat"), Change::notSaved);
  EXPECT_EQ(applied.back(), (std::set<std::string>{"com.other.Chat", "com.secret.Vault"}));
  EXPECT_EQ(db.raw(MetaKey::excludedBundleIDs), "{damaged");  // never overwritten

  // A failing read of the database is the same.
  db.put(MetaKey::excludedBundleIDs, R"(["com.secret.Vault"])");
  store->reload();
  db.queue().failStatementAfter(1, SQLITE_IOERR);
  EXPECT_EQ(store->removeExclusion("com.secret.Vault"), Change::refused);
  db.queue().clearInjectedFailure();
  EXPECT_EQ(db.raw(MetaKey::excludedBundleIDs), R"(["com.secret.Vault"])");

  RecordingExclusions read = db.queue().read([](Connection& c) { return readRecordingExclusions(c); });
  EXPECT_TRUE(read.readable());
  db.put(MetaKey::excludedBundleIDs, R"(["a", 3])");
  read = db.queue().read([](Connection& c) { return readRecordingExclusions(c); });
  EXPECT_FALSE(read.readable());
  EXPECT_TRUE(read.bundleIDs.empty());
}

// The stored settings read ahead (away from the main thread) are what a
// store made from them shows, with no read of its own; an unreadable list
// read ahead fails closed as a reload does.
TEST_F(RecordingSettingsStoreTest, AStoreMadeFromSettingsReadAheadShowsThemWithoutReading) {
  db.put(MetaKey::excludedBundleIDs, R"(["com.secret.Vault"])");
  db.put(MetaKey::retentionDays, "30");
  const auto ahead = RecordingSettingsStore::readStored(db.queue());
  EXPECT_TRUE(ahead.exclusions.readable());
  EXPECT_EQ(ahead.retention, RetentionPolicy::thirtyDays);

  // Changed since: the store still starts from what was read ahead.
  db.put(MetaKey::excludedBundleIDs, R"(["com.other.Chat"])");
  auto store = makeStore(ahead);
  EXPECT_EQ(ids(*store), std::vector<std::string>{"com.secret.Vault"});
  EXPECT_EQ(store->retention(), RetentionPolicy::thirtyDays);
  store->reload();
  EXPECT_EQ(ids(*store), std::vector<std::string>{"com.other.Chat"});

  db.put(MetaKey::excludedBundleIDs, "{damaged");
  const auto failed = RecordingSettingsStore::readStored(db.queue());
  EXPECT_FALSE(failed.exclusions.readable());
  auto unreadable = makeStore(failed);
  EXPECT_TRUE(unreadable->exclusionsUnreadable());
  EXPECT_TRUE(ids(*unreadable).empty());
  EXPECT_EQ(unreadable->removeExclusion("com.secret.Vault"), Change::refused);
  EXPECT_EQ(db.raw(MetaKey::excludedBundleIDs), "{damaged");
}

// A failed write changes nothing anywhere: the list shown and the set
// capture uses stay what is stored, so nothing is excluded only until the
// next start, and an exclusion is never ended only for this session.
TEST_F(RecordingSettingsStoreTest, AFailedExclusionWriteKeepsWhatIsStored) {
  db.put(MetaKey::excludedBundleIDs, R"(["org.b.Beta"])");
  auto store = makeStore();
  // Steps 1 and 2 are the reads (a failed read is an unreadable list, which
  // fails closed above); 3 and 4 write the two keys.
  for (int failingStep : {3, 4}) {
    db.queue().failStatementAfter(failingStep, SQLITE_IOERR);
    EXPECT_EQ(store->addExclusion("com.a.Notes"), Change::notSaved) << failingStep;
    db.queue().clearInjectedFailure();
    db.queue().failStatementAfter(failingStep, SQLITE_IOERR);
    EXPECT_EQ(store->removeExclusion("org.b.Beta"), Change::notSaved) << failingStep;
    db.queue().clearInjectedFailure();
    EXPECT_EQ(ids(*store), std::vector<std::string>{"org.b.Beta"}) << failingStep;
    EXPECT_TRUE(applied.empty()) << failingStep;
    EXPECT_EQ(db.raw(MetaKey::excludedBundleIDs), R"(["org.b.Beta"])") << failingStep;
  }
}

// With a queue for its writes the store never writes on the caller (the
// main thread): the change lands, and its caller hears of it, through the
// main executor once the write has answered.
TEST_F(RecordingSettingsStoreTest, QueuedChoicesLandOnTheMainThreadOnceWritten) {
  db.put(MetaKey::excludedBundleIDs, R"(["org.b.Beta"])");
  SerialExecutor writes("recording-settings-test");
  auto store = makeStore(std::nullopt, &writes);
  std::vector<Change> heard;
  store->addExclusion("com.a.Notes", [&](Change change) { heard.push_back(change); });
  EXPECT_EQ(ids(*store), std::vector<std::string>{"org.b.Beta"});  // not yet
  writes.submit([] {}).get();
  EXPECT_EQ(db.raw(MetaKey::excludedBundleIDs), R"(["com.a.Notes","org.b.Beta"])");
  EXPECT_TRUE(heard.empty());
  main.runPending();
  EXPECT_EQ(heard, std::vector<Change>{Change::changed});
  EXPECT_EQ(ids(*store), (std::vector<std::string>{"org.b.Beta", "com.a.Notes"}));  // by name
  ASSERT_EQ(applied.size(), 1u);

  // A write that fails changes nothing, and says so.
  db.queue().failStatementAfter(3, SQLITE_IOERR);
  store->removeExclusion("org.b.Beta", [&](Change change) { heard.push_back(change); });
  writes.submit([] {}).get();
  db.queue().clearInjectedFailure();
  main.runPending();
  EXPECT_EQ(heard.back(), Change::notSaved);
  EXPECT_EQ(ids(*store), (std::vector<std::string>{"org.b.Beta", "com.a.Notes"}));  // by name

  std::optional<std::int64_t> purged;
  store->setRetention(RetentionPolicy::thirtyDays, [&](std::int64_t n) { purged = n; });
  EXPECT_EQ(store->retention(), RetentionPolicy::forever);
  writes.submit([] {}).get();
  main.runPending();
  EXPECT_EQ(store->retention(), RetentionPolicy::thirtyDays);
  EXPECT_EQ(purged, 7);
}

TEST_F(RecordingSettingsStoreTest, RetentionCountsAndPurges) {
  db.queue().write([](Connection& c) {
    for (const char* day : {"2024-03-01", "2024-03-01", "2024-02-10", "2024-03-02", "2024-03-30"}) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
          "VALUES (0, 1, 'A', 'a', 'Other', 'app', ?)",
          day);
    }
  });
  auto store = makeStore();
  EXPECT_EQ(store->retention(), RetentionPolicy::forever);
  EXPECT_EQ(store->affectedDayCount(RetentionPolicy::forever), 0);
  EXPECT_EQ(store->affectedDayCount(RetentionPolicy::thirtyDays), 2);  // before 2024-03-02

  std::optional<std::int64_t> result;
  store->setRetention(RetentionPolicy::forever, [&](std::int64_t n) { result = n; });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(db.raw(MetaKey::retentionDays), "0");
  EXPECT_TRUE(cleanups.empty());

  store->setRetention(RetentionPolicy::thirtyDays, [&](std::int64_t n) { result = n; });
  EXPECT_EQ(result, 7);
  EXPECT_EQ(cleanups, std::vector<std::string>{"2024-03-02"});
  EXPECT_EQ(store->retention(), RetentionPolicy::thirtyDays);

  // A policy that could not be stored purges nothing.
  db.queue().failStatementAfter(1, SQLITE_FULL);
  store->setRetention(RetentionPolicy::oneYear, [&](std::int64_t n) { result = n; });
  db.queue().clearInjectedFailure();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(cleanups.size(), 1u);
  EXPECT_EQ(store->retention(), RetentionPolicy::thirtyDays);
}

TEST_F(RecordingSettingsStoreTest, ObserversHearOnlyChanges) {
  auto store = makeStore();
  int calls = 0;
  store->addObserver([&] { ++calls; });
  store->reload();
  EXPECT_EQ(calls, 0);
  store->addExclusion("x.y.Z");
  EXPECT_GE(calls, 1);
}

TEST(RecordingSettingsFallbackNameTest, LastNonEmptyPiece) {
  EXPECT_EQ(RecordingSettingsStore::fallbackAppName("com.apple.Notes", {}), "Notes");
  EXPECT_EQ(RecordingSettingsStore::fallbackAppName("com.apple.Notes..", {}), "Notes");
  EXPECT_EQ(RecordingSettingsStore::fallbackAppName("...", {}), "...");
  EXPECT_EQ(RecordingSettingsStore::fallbackAppName("", {}), "");
}

}  // namespace
}  // namespace orlune
