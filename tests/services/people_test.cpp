#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <deque>
#include <fstream>
#include <future>
#include <map>
#include <optional>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/sql/connection.h"
#include "services/people/contacts_source.h"
#include "services/people/people_service.h"
#include "services/people/person_key_function.h"
#include "settings/meta_store.h"
#include "settings/settings_test_database.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;
using testing::SettingsTestDatabase;

TEST(PersonNamesTest, DisplayNameAndEmail) {
  struct Case {
    const char* identity;
    const char* name;
    std::optional<std::string> email;
  };
  const Case cases[] = {
      {"jane.doe@example.com", "Jane Doe", "jane.doe@example.com"},
      {"jane_doe@example.com", "Jane Doe", "jane_doe@example.com"},
      {"j.doe@example.com", "J Doe", "j.doe@example.com"},
      {"JANE@EXAMPLE.COM", "Jane", "JANE@EXAMPLE.COM"},
      {"mary-jane@x.io", "Mary-Jane", "mary-jane@x.io"},
      {"@@jane@x", "Jane", "@@jane@x"},
      {"@@@", "@@@", "@@@"},
      {"Jane Doe", "Jane Doe", std::nullopt},
      {"Jane Doe <jane@example.com>", "Jane Doe <jane@example.com>", std::nullopt},
      {"élodie.dupont@exemple.fr", "Élodie Dupont", "élodie.dupont@exemple.fr"},
  };
  for (const auto& c : cases) {
    const auto result = PeopleService::displayNameAndEmail(c.identity);
    EXPECT_EQ(result.displayName, c.name) << c.identity;
    EXPECT_EQ(result.email, c.email) << c.identity;
  }
}

TEST(PersonNamesTest, MatchingKeyIsTheFirstWordsLettersAndNumbers) {
  const std::pair<const char*, const char*> cases[] = {
      {"Jane Doe", "jane"},
      {"  Jane\tSmith ", "jane"},
      {"O'Brien Pat", "obrien"},
      {"Jane2 Doe", "jane2"},
      {"\xC3\x89lodie", "\xC3\xA9lodie"},          // NFC É
      {"E\xCC\x81lodie", "\xC3\xA9lodie"},         // NFD É: same key
      {"\xD9\xA4\xD9\xA2 x", "\xD9\xA4\xD9\xA2"},  // Arabic-Indic digits are numbers
      {"\xE2\x85\xAB", "\xE2\x85\xBB"},            // Ⅻ lower-cases to ⅻ, a number
      {"\xC2\xBD", "\xC2\xBD"},                    // ½
      {"\xF0\x9F\x98\x80 Jane", ""},               // emoji first word: no key
      {"   ", ""},
      {"", ""},
      {"\xE2\x80\x83Jos\xC3\xA9\xE2\x80\xA8X", "jos\xC3\xA9"},  // em space, line separator
      {"STRASSE", "strasse"},
      {"\xC4\xB0stanbul", "i\xCC\x87stanbul"},  // root lower-casing, no Turkish rule
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(PeopleService::personKey(name), key) << name;
}

TEST(PersonNamesTest, ChannelTest) {
  EXPECT_TRUE(PeopleService::looksLikeChannelName("#general"));
  EXPECT_TRUE(PeopleService::looksLikeChannelName("  #Design Team "));
  EXPECT_TRUE(PeopleService::looksLikeChannelName("design-team"));
  EXPECT_TRUE(PeopleService::looksLikeChannelName("eng_oncall"));
  EXPECT_FALSE(PeopleService::looksLikeChannelName("general"));
  EXPECT_FALSE(PeopleService::looksLikeChannelName("Design-Team"));
  EXPECT_FALSE(PeopleService::looksLikeChannelName("Jane Doe"));
  EXPECT_FALSE(PeopleService::looksLikeChannelName("a-b c"));
}

// The SQL function and the C++ rule agree on every entry of a Unicode table,
// and the function gives NULL where it should.
TEST(PersonKeyFunctionTest, SqlEqualsTheRuleOnAUnicodeTable) {
  SettingsTestDatabase db;
  const std::vector<std::string> identities = {"jane.doe@example.com",
                                               "Jane Doe",
                                               "  jane  ",
                                               "J\xC3\xBCrgen M\xC3\xBCller",
                                               "Ju\xCC\x88rgen",
                                               "\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1",
                                               "\xE5\xBC\xA0\xE4\xBC\x9F",
                                               "\xD8\xB9\xD9\x84\xD9\x8A \xD8\xA3",
                                               "\xF0\x9D\x90\x80"
                                               "bc",
                                               "x\xE2\x80\x8Dy",
                                               "\xD9\xA4\xD9\xA2",
                                               "\xC4\xB0stanbul",
                                               "ma\xC3\x9F@x.de",
                                               "@@@",
                                               "",
                                               "\t\n",
                                               "O'Brien",
                                               "#general",
                                               "\xEF\xBC\xA1\xEF\xBC\xA2",
                                               "a\xCC\x8A\xCC\x81"};
  db.queue().write([&](Connection& c) {
    registerPersonKeyFunction(c);
    for (const auto& identity : identities) {
      const auto sql = c.queryText("SELECT orlune_person_key(?)", sqlArguments(identity));
      EXPECT_EQ(sql.value_or("<null>"),
                PeopleService::personKey(PeopleService::displayNameAndEmail(identity).displayName))
          << identity;
      Blob blob{std::vector<std::uint8_t>(identity.begin(), identity.end())};
      const auto fromBlob = c.queryText("SELECT orlune_person_key(?)", sqlArguments(blob));
      if (!identity.empty()) {
        EXPECT_EQ(fromBlob, sql) << identity;
      }
    }
    EXPECT_TRUE(c.queryExists("SELECT 1 WHERE orlune_person_key(NULL) IS NULL"));
    EXPECT_TRUE(c.queryExists("SELECT 1 WHERE orlune_person_key(42) IS NULL"));
    EXPECT_TRUE(c.queryExists("SELECT 1 WHERE orlune_person_key(4.5) IS NULL"));
    EXPECT_TRUE(c.queryExists("SELECT 1 WHERE orlune_person_key(x'FF00') IS NULL"));
    EXPECT_EQ(c.queryText("SELECT orlune_person_key(CAST('Jane Doe' AS BLOB))"), "jane");
  });
}

// Contacts whose answers the test releases by hand.
class FakeContacts final : public ContactsSource {
 public:
  struct Lookup {
    std::optional<std::string> email;
    std::string name;
    std::function<void(std::optional<std::string>)> done;
  };
  void requestAccess(std::function<void(bool)> done) override {
    ++accessRequests;
    done(true);
  }
  void thumbnail(std::optional<std::string> email, std::string name,
                 std::function<void(std::optional<std::string>)> done) override {
    if (holdAnswers) {
      pending.push_back({email, name, std::move(done)});
      return;
    }
    const auto found = images.find(name);
    done(found == images.end() ? std::nullopt : std::optional<std::string>(found->second));
  }
  std::map<std::string, std::string> images;  // by display name
  bool holdAnswers = false;
  std::deque<Lookup> pending;
  int accessRequests = 0;
};

class PeopleServiceTest : public ::testing::Test {
 protected:
  PeopleServiceTest() {
    PeopleService::Dependencies deps;
    deps.database = &db.queue();
    deps.contacts = contacts;
    deps.mainExecutor = &main;
    deps.avatarDirectory = avatars;
    deps.nowMs = [this] { return now; };
    service = std::make_unique<PeopleService>(deps);
  }

  void addEvent(const std::string& identitiesJson, int version = 1, int allDay = 0) {
    static int n = 0;
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, "
          "attendee_count, "
          "attendee_identities, availability, self_organized, updated_at, attendee_identity_signal_version, "
          "is_all_day) VALUES (?, 'cal', 't', '[]', 0, 1, '2024-03-01', 2, ?, 'busy', 0, 0, ?, ?)",
          "e" + std::to_string(++n), identitiesJson, version, allDay);
    });
  }
  void addChat(const std::string& label) {
    static int n = 0;
    db.queue().write([&](Connection& c) {
      c.runWith("INSERT INTO things (identity_key, label, kind) VALUES (?, ?, 'slack_channel')",
                "slack:" + std::to_string(++n), label);
    });
  }
  struct PersonRow {
    std::string kind, canonical, name;
    std::optional<std::string> email, avatar;
    std::int64_t updatedAt;
    bool operator==(const PersonRow&) const = default;
  };
  std::vector<PersonRow> people() {
    return db.queue().read([](Connection& c) {
      return c.fetchAll<PersonRow>("SELECT * FROM people ORDER BY id", {}, [](const Row& r) {
        return PersonRow{r.text("kind"),          r.text("canonical"),           r.text("display_name"),
                         r.optionalText("email"), r.optionalText("avatar_path"), r.int64("updated_at")};
      });
    });
  }
  std::vector<std::string> aliases(const std::string& canonical) {
    return db.queue().read([&](Connection& c) {
      return c.fetchAll<std::string>(
          "SELECT alias FROM person_aliases JOIN people ON people.id = person_id WHERE canonical = ? ORDER "
          "BY alias",
          sqlArguments(canonical), [](const Row& r) { return r.text("alias"); });
    });
  }
  std::int64_t epoch() {
    return db.queue().read([](Connection& c) { return MetaStore::youProfileAuthorityEpoch(c); });
  }
  void rebuild() {
    db.queue().write([&](Connection& c) { PeopleService::rebuildPeople(c, now); });
  }
  void refreshAndDrain() {
    bool done = false;
    service->refresh([&] { done = true; });
    main.runPending();
    EXPECT_TRUE(done);
  }

  SettingsTestDatabase db;
  testing::TempDir dir;
  fs::path avatars = dir / "Orlune" / "avatars";
  std::shared_ptr<FakeContacts> contacts = std::make_shared<FakeContacts>();
  ManualMainExecutor main;
  std::int64_t now = 1000;
  std::unique_ptr<PeopleService> service;
};

TEST_F(PeopleServiceTest, RebuildWritesNothingWhileOff) {
  addEvent(R"(["Jane Doe"])");
  rebuild();
  EXPECT_TRUE(people().empty());
  db.put(MetaKey::peopleEnabled, "true");
  rebuild();
  EXPECT_TRUE(people().empty());
  service->refreshOnLaunch();
  EXPECT_EQ(main.pendingCount(), 0u);
  // The switch read ahead decides alike.
  EXPECT_FALSE(PeopleService::storedEnabled(db.queue()));
  service->refreshOnLaunch(PeopleService::storedEnabled(db.queue()));
  EXPECT_EQ(main.pendingCount(), 0u);
  db.put(MetaKey::peopleEnabled, "1");
  EXPECT_TRUE(PeopleService::storedEnabled(db.queue()));
  service->refreshOnLaunch(true);
  EXPECT_EQ(main.pendingCount(), 1u);
}

TEST_F(PeopleServiceTest, RebuildMergesByFirstNameKeepingEmailAndLongestName) {
  db.put(MetaKey::peopleEnabled, "1");
  addEvent(R"(["jane.doe@example.com"])");
  addEvent(R"(["Jane Doe", "Jane Smith", "@@", "  "])");
  addEvent(R"(["Ignored"])", /*version=*/2);
  addEvent(R"(["AllDay"])", 1, /*allDay=*/1);
  addEvent("not json");
  addChat("#design");
  addChat("design-team");
  addChat("general");
  addChat("Jane Doe");
  addChat("");
  rebuild();
  const auto rows = people();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (PersonRow{"person", "jane", "Jane Smith", "jane.doe@example.com", std::nullopt, 1000}));
  EXPECT_EQ(rows[1], (PersonRow{"channel", "design", "#design", std::nullopt, std::nullopt, 1000}));
  EXPECT_EQ(rows[2], (PersonRow{"channel", "designteam", "design-team", std::nullopt, std::nullopt, 1000}));
  EXPECT_EQ(rows[3], (PersonRow{"person", "general", "general", std::nullopt, std::nullopt, 1000}));
  EXPECT_EQ(aliases("jane"), (std::vector<std::string>{"Jane Doe", "Jane Smith"}));

  now = 2000;
  rebuild();
  auto again = people();
  for (auto& row : again) {
    EXPECT_EQ(row.updatedAt, 2000);
    row.updatedAt = 1000;
  }
  EXPECT_EQ(again, rows);
}

TEST_F(PeopleServiceTest, AChannelAndAPersonWithOneCanonicalShareTheFirstKind) {
  db.put(MetaKey::peopleEnabled, "1");
  addEvent(R"(["design"])");
  addChat("#design");
  rebuild();
  const auto rows = people();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].kind, "person");
  EXPECT_EQ(rows[0].name, "#design");  // longer, so it becomes the display name
}

TEST_F(PeopleServiceTest, SwitchingOffAdvancesTheEpochOnlyWhenSomethingWasThere) {
  db.queue().write([](Connection& c) { EXPECT_TRUE(erasePeopleData(false, c).empty()); });
  EXPECT_EQ(epoch(), 0);
  EXPECT_EQ(db.raw(MetaKey::peopleEnabled), "0");
  db.queue().write([](Connection& c) {
    c.run("INSERT INTO person_aliases (person_id, alias) VALUES (7, 'x')");
    erasePeopleData(false, c);
  });
  EXPECT_EQ(epoch(), 1);
  db.queue().write([](Connection& c) { erasePeopleData(true, c); });
  db.queue().write([](Connection& c) { erasePeopleData(false, c); });  // was on
  EXPECT_EQ(epoch(), 2);
}

TEST_F(PeopleServiceTest, EraseClearsTablesAndEventIdentitiesAndAlwaysAdvancesTheEpoch) {
  db.put(MetaKey::peopleEnabled, "1");
  addEvent(R"(["Jane"])");
  rebuild();
  service->erase();
  EXPECT_TRUE(people().empty());
  EXPECT_EQ(epoch(), 1);
  EXPECT_EQ(db.raw(MetaKey::peopleEnabled), "1");
  EXPECT_FALSE(db.queue().read([](Connection& c) {
    return c.queryExists(
        "SELECT 1 FROM events WHERE attendee_identities IS NOT NULL "
        "OR attendee_identity_signal_version IS NOT NULL");
  }));
  service->erase();
  EXPECT_EQ(epoch(), 2);
  EXPECT_EQ(service->refreshGeneration(), 2u);
}

// Erasing away from the main thread: the generation moves at once, the rows
// go on the queue, and the answer comes back on the main executor, false
// (with everything kept) when the write fails.
TEST_F(PeopleServiceTest, EraseAwayFromTheMainThreadAnswersHowItEnded) {
  db.put(MetaKey::peopleEnabled, "1");
  addEvent(R"(["Jane"])");
  rebuild();
  ASSERT_FALSE(people().empty());
  struct Case {
    bool refuse;
    bool erased;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    if (c.refuse)
      db.queue().write([](Connection& w) {
        w.run("CREATE TRIGGER refuse_erase BEFORE DELETE ON people BEGIN SELECT RAISE(ABORT, 'full'); END");
      });
    const std::uint64_t before = service->refreshGeneration();
    std::optional<bool> answer;
    {
      SerialExecutor away("people-erase-test");
      service->erase(away, [&](bool erased) { answer = erased; });
      EXPECT_EQ(service->refreshGeneration(), before + 1);
    }  // waits for the queue
    EXPECT_FALSE(answer) << "answered on the main executor only";
    main.runPending();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, c.erased);
    EXPECT_EQ(people().empty(), c.erased);
    if (c.refuse) db.queue().write([](Connection& w) { w.run("DROP TRIGGER refuse_erase"); });
  }
}

// The switch's write runs on the queue, never on the calling thread: the
// answer comes on the main executor, and the access request and refresh
// (on) or the avatar removal (off) follow only a write that committed.
TEST_F(PeopleServiceTest, SwitchingAwayFromTheMainThreadActsOnlyOnAStoredWrite) {
  struct Case {
    bool on;
    bool refuse;
  };
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(::testing::Message() << "on=" << c.on << " refuse=" << c.refuse);
    db.put(MetaKey::peopleEnabled, c.on ? "0" : "1");
    db.queue().write([](Connection& w) { w.run("DELETE FROM people"); });
    addEvent(R"(["Jane"])");
    if (!c.on) {
      rebuild();
      fs::create_directories(avatars);
      std::ofstream(avatars / "person-1.png") << "img";
    }
    if (c.refuse)
      db.queue().write([](Connection& w) {
        w.run("CREATE TRIGGER refuse_switch BEFORE UPDATE ON meta BEGIN SELECT RAISE(ABORT, 'full'); END");
      });
    const int accessBefore = contacts->accessRequests;
    const std::uint64_t generationBefore = service->refreshGeneration();
    std::optional<bool> answer;
    {
      SerialExecutor away("people-switch-test");
      std::promise<void> release;
      away.post([gate = release.get_future().share()] { gate.wait(); });
      service->setEnabled(c.on, away, [&](bool stored) { answer = stored; });
      // The queue is held: the caller returned before anything was written.
      EXPECT_EQ(db.raw(MetaKey::peopleEnabled), c.on ? "0" : "1");
      EXPECT_EQ(service->refreshGeneration(), generationBefore + (c.on ? 0 : 1));
      release.set_value();
    }  // waits for the queue
    EXPECT_FALSE(answer) << "answered on the main executor only";
    main.runPending();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, !c.refuse);
    const bool switched = !c.refuse;
    EXPECT_EQ(db.raw(MetaKey::peopleEnabled), (c.on == switched) ? "1" : "0");
    EXPECT_EQ(contacts->accessRequests - accessBefore, c.on && switched ? 1 : 0);
    if (!c.on) {
      EXPECT_EQ(fs::exists(avatars / "person-1.png"), c.refuse);
      EXPECT_EQ(people().empty(), switched);
    } else {
      EXPECT_EQ(people().size(), switched ? 1u : 0u) << "refreshed after the access answer";
    }
    if (c.refuse) db.queue().write([](Connection& w) { w.run("DROP TRIGGER refuse_switch"); });
    fs::remove_all(avatars);
  }
}

TEST_F(PeopleServiceTest, AvatarPassStoresThumbnailsInsideTheFolder) {
  db.put(MetaKey::peopleEnabled, "1");
  addEvent(R"(["Jane Doe", "Bob"])");
  contacts->images["Jane Doe"] = std::string("\x89PNG\0bytes", 10);
  refreshAndDrain();
  const auto rows = people();
  ASSERT_EQ(rows.size(), 2u);
  const fs::path expected = avatars / "person-1.png";
  EXPECT_EQ(rows[0].avatar, expected.string());
  EXPECT_EQ(rows[1].avatar, std::nullopt);  // asked again next time
  std::ifstream in(expected, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("\x89PNG\0bytes", 10));
  struct stat info {};
  ASSERT_EQ(::stat(expected.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// With a background runner the refresh's rebuild and read run there, and
// the avatar pass comes back on the main executor; a switch-off in between
// leaves no avatar behind.
TEST_F(PeopleServiceTest, RefreshWithABackgroundRunnerRebuildsAwayFromTheMainThread) {
  for (const bool offInBetween : {false, true}) {
    SCOPED_TRACE(offInBetween);
    std::deque<std::function<void()>> away;
    PeopleService::Dependencies deps;
    deps.database = &db.queue();
    deps.contacts = contacts;
    deps.mainExecutor = &main;
    deps.avatarDirectory = avatars;
    deps.nowMs = [this] { return now; };
    deps.runInBackground = [&away](std::function<void()> job) { away.push_back(std::move(job)); };
    PeopleService background(deps);
    db.put(MetaKey::peopleEnabled, "1");
    addEvent(R"(["Jane Doe"])");
    contacts->images["Jane Doe"] = std::string("\x89PNG", 4);
    bool done = false;
    background.refresh([&] { done = true; });
    main.runPending();
    EXPECT_TRUE(people().empty()) << "nothing written on the main thread";
    ASSERT_EQ(away.size(), 1u);
    away.front()();
    away.pop_front();
    ASSERT_EQ(people().size(), 1u);
    EXPECT_EQ(people()[0].avatar, std::nullopt);
    if (offInBetween) background.setEnabled(false);
    main.runPending();
    EXPECT_TRUE(done);
    const bool anyAvatarFile = fs::exists(avatars) && !fs::is_empty(avatars);
    EXPECT_EQ(anyAvatarFile, !offInBetween);
    if (!offInBetween) {
      ASSERT_EQ(people().size(), 1u);
      ASSERT_TRUE(people()[0].avatar.has_value());
      EXPECT_TRUE(fs::exists(*people()[0].avatar));
    }
    background.setEnabled(false);
    fs::remove_all(avatars);
  }
}

TEST_F(PeopleServiceTest, SwitchingOffWhileALookupIsPendingWritesNoFileOrRow) {
  db.put(MetaKey::peopleEnabled, "1");
  addEvent(R"(["Jane Doe"])");
  contacts->holdAnswers = true;
  bool done = false;
  service->refresh([&] { done = true; });
  ASSERT_EQ(contacts->pending.size(), 1u);
  service->setEnabled(false);
  contacts->pending.front().done(std::string("img"));
  main.runPending();
  EXPECT_TRUE(done);
  EXPECT_FALSE(fs::exists(avatars / "person-1.png"));
  EXPECT_TRUE(people().empty());
  EXPECT_EQ(epoch(), 1);
}

TEST_F(PeopleServiceTest, TurningOnAsksForAccessAndRefreshes) {
  addEvent(R"(["Jane"])");
  service->setEnabled(true);
  main.runPending();
  EXPECT_EQ(contacts->accessRequests, 1);
  EXPECT_EQ(people().size(), 1u);
}

// Paths stored in the table are deleted only when they are our own files in
// our own folder; whatever else the row says is left alone.
TEST_F(PeopleServiceTest, SwitchingOffDeletesOnlyOwnAvatarFiles) {
  fs::create_directories(avatars);
  const fs::path outside = dir / "precious.txt";
  std::ofstream(outside) << "keep";
  std::ofstream(avatars / "person-9.png") << "stray";
  std::ofstream(avatars / "notes.txt") << "not ours";
  db.queue().write([&](Connection& c) {
    c.runWith(
        "INSERT INTO people (kind, canonical, display_name, avatar_path, updated_at) VALUES "
        "('person', 'a', 'A', ?, 0), ('person', 'b', 'B', ?, 0), ('person', 'c', 'C', ?, 0)",
        outside.string(), (avatars / ".." / "person-1.png").string(), "relative/person-2.png");
  });
  std::ofstream(dir / "Orlune" / "person-1.png") << "outside the folder";
  service->setEnabled(false);
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(fs::exists(dir / "Orlune" / "person-1.png"));
  EXPECT_FALSE(fs::exists(avatars / "person-9.png"));
  EXPECT_TRUE(fs::exists(avatars / "notes.txt"));

  EXPECT_TRUE(PeopleService::isOwnAvatarPath(avatars, (avatars / "person-12.png").string()));
  EXPECT_FALSE(PeopleService::isOwnAvatarPath(avatars, (avatars / "person-.png").string()));
  EXPECT_FALSE(PeopleService::isOwnAvatarPath(avatars, (avatars / "person-1.png.sh").string()));
  EXPECT_FALSE(PeopleService::isOwnAvatarPath(avatars, (avatars / "sub" / "person-1.png").string()));
  EXPECT_FALSE(
      PeopleService::isOwnAvatarPath(avatars, (avatars / "sub" / ".." / ".." / "person-1.png").string()));
}

TEST_F(PeopleServiceTest, EmptyAvatarFolderIsRemovedWhenSwitchingOff) {
  db.put(MetaKey::peopleEnabled, "1");
  addEvent(R"(["Jane"])");
  contacts->images["Jane"] = "img";
  refreshAndDrain();
  ASSERT_TRUE(fs::exists(avatars / "person-1.png"));
  service->setEnabled(false);
  EXPECT_FALSE(fs::exists(avatars));
}

TEST_F(PeopleServiceTest, AvatarWriteRefusesALinkPlantedAtTheFileName) {
  db.put(MetaKey::peopleEnabled, "1");
  addEvent(R"(["Jane"])");
  contacts->images["Jane"] = "img";
  fs::create_directories(avatars);
  const fs::path target = dir / "target.txt";
  std::ofstream(target) << "original";
  fs::create_symlink(target, avatars / "person-1.png");
  refreshAndDrain();
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "original");
  EXPECT_EQ(people()[0].avatar, std::nullopt);
}

}  // namespace
}  // namespace orlune
