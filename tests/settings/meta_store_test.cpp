#include "settings/meta_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include "database/sql/sql_error.h"
#include "settings/meta_key.h"
#include "settings/meta_text.h"
#include "settings_test_database.h"

namespace orlune {
namespace {

using testing::SettingsTestDatabase;
using Key = MetaStore::Key;

TEST(MetaKeyTest, FiftyThreeKeysRoundTripByTextAndIndex) {
  std::set<std::string_view> texts;
  for (std::uint8_t i = 0; i < kMetaKeyCount; ++i) {
    const auto key = metaKeyFromIndex(i);
    ASSERT_TRUE(key);
    texts.insert(metaKeyText(*key));
    EXPECT_EQ(metaKeyFromText(metaKeyText(*key)), key);
  }
  EXPECT_EQ(texts.size(), 53u);
  EXPECT_FALSE(metaKeyFromIndex(53));
  EXPECT_EQ(metaKeyText(Key::idleMinutes), "idleMinutes");
  EXPECT_EQ(metaKeyText(Key::workingSchedule), "workingSchedule");
  EXPECT_EQ(static_cast<int>(Key::workingSchedule), 33);
  EXPECT_EQ(metaKeyText(Key::usageInstallID), "usageInstallID");
  EXPECT_EQ(metaKeyText(Key::excludedBundleIDs), "excludedBundleIDs");
  EXPECT_EQ(metaKeyText(Key::usageReportSentDay), "usageReportSentDay");
  EXPECT_EQ(metaKeyText(Key::historyShortcutPortalAsked), "historyShortcutPortalAsked");
  EXPECT_FALSE(metaKeyFromText("IdleMinutes"));
}

TEST(MetaTextTest, IntegerRuleOnOddText) {
  const std::optional<std::string> absent;
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  };
  const Case cases[] = {
      {"+42", 42},
      {"-7", -7},
      {"0", 0},
      {"007", 7},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"12345678901234567890", std::nullopt},
      {" 42", std::nullopt},
      {"42 ", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"4.0", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"\xd9\xa4", std::nullopt},  // an Arabic-Indic digit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readMetaInteger(std::string(c.text)), c.value) << '"' << c.text << '"';
  }
  EXPECT_EQ(readMetaInteger(absent), std::nullopt);
}

TEST(MetaTextTest, FlagsAreOnOnlyForOneAndSwitchesOffOnlyForZero) {
  for (const char* text : {"true", "yes", "0", "", " 1", "1 ", "01", "+1", "TRUE"}) {
    EXPECT_FALSE(readMetaFlag(std::string(text))) << text;
  }
  EXPECT_TRUE(readMetaFlag(std::string("1")));
  EXPECT_FALSE(readMetaFlag(std::nullopt));
  for (const char* text : {"false", "no", "1", "", " 0", "00", "-0"}) {
    EXPECT_TRUE(readMetaSwitch(std::string(text))) << text;
  }
  EXPECT_FALSE(readMetaSwitch(std::string("0")));
  EXPECT_TRUE(readMetaSwitch(std::nullopt));
}

class MetaStoreTest : public ::testing::Test {
 protected:
  SettingsTestDatabase db;
  MetaStore meta = db.meta();
};

TEST_F(MetaStoreTest, PrimitivesUpsertAndDeleteOneRow) {
  meta.write(Key::recapNotifiedDay, "2024-03-01");
  meta.write(Key::recapNotifiedDay, "2024-03-02");
  EXPECT_EQ(meta.read(Key::recapNotifiedDay), "2024-03-02");
  EXPECT_EQ(db.queue().read([](Connection& c) {
    return *c.queryInt64("SELECT COUNT(*) FROM meta WHERE key = 'recapNotifiedDay'");
  }),
            1);
  meta.write(Key::recapNotifiedDay, std::nullopt);
  EXPECT_EQ(meta.read(Key::recapNotifiedDay), std::nullopt);
}

TEST_F(MetaStoreTest, FlagReadersAndLoginConfigured) {
  EXPECT_FALSE(meta.onboardingCompleted());
  db.put(Key::onboardingCompleted, "1");
  EXPECT_TRUE(meta.onboardingCompleted());
  db.put(Key::recordingPaused, "true");
  EXPECT_FALSE(meta.recordingPaused());
  db.put(Key::calendarEnabled, "yes");
  EXPECT_FALSE(meta.calendarEnabled());

  EXPECT_FALSE(meta.loginConfigured());
  db.put(Key::loginConfigured, "");
  EXPECT_FALSE(meta.loginConfigured());
  db.put(Key::loginConfigured, "0");
  EXPECT_TRUE(meta.loginConfigured());
}

TEST_F(MetaStoreTest, OptionalIntAndInt64OnOddText) {
  db.put(Key::captureHeartbeat, "+42");
  EXPECT_EQ(meta.captureHeartbeat(), 42);
  for (const char* text : {" 42", "", "+", "4.0", "12345678901234567890"}) {
    db.put(Key::captureHeartbeat, text);
    db.put(Key::youProfileEraseEpoch, text);
    EXPECT_EQ(meta.captureHeartbeat(), std::nullopt) << text;
    EXPECT_EQ(db.queue().read([](Connection& c) { return MetaStore::youProfileEraseEpoch(c); }), 0) << text;
  }
  db.put(Key::modelAbsorbedThrough, "-7");
  EXPECT_EQ(meta.modelAbsorbedThrough(), -7);
  db.put(Key::observationRecordSince, "4.0");
  EXPECT_EQ(db.queue().read([](Connection& c) { return MetaStore::observationRecordSince(c); }),
            std::nullopt);
}

TEST_F(MetaStoreTest, CaptureStopStateReadsExactTexts) {
  EXPECT_EQ(meta.captureStopState(), std::nullopt);
  db.put(Key::captureStopCause, "running");
  EXPECT_EQ(meta.captureStopState(), CaptureStopState::runningState());
  db.put(Key::captureStopCause, "lock");
  EXPECT_EQ(meta.captureStopState(), CaptureStopState::stopped(UnobservedCause::lock));
  db.put(Key::captureStopCause, "Running");
  EXPECT_EQ(meta.captureStopState(), std::nullopt);
}

TEST_F(MetaStoreTest, ReadFailureIsPassedOnNotDefaulted) {
  db.queue().failStatementAfter(1, SQLITE_IOERR);
  EXPECT_THROW(meta.onboardingCompleted(), SqlError);
  db.queue().clearInjectedFailure();
  db.queue().failStatementAfter(1, SQLITE_IOERR);
  EXPECT_THROW(meta.appearanceTheme(), SqlError);
  db.queue().clearInjectedFailure();
}

TEST_F(MetaStoreTest, CalendarSwitchAdvancesEpochOnlyWhenTurnedOff) {
  auto setCalendar = [&](bool on) {
    db.queue().write([&](Connection& c) { MetaStore::setCalendarEnabled(on, c); });
  };
  db.put(Key::calendarEnabled, "1");
  setCalendar(false);
  EXPECT_EQ(db.raw(Key::calendarEnabled), "0");
  EXPECT_EQ(db.raw(Key::youProfileAuthorityEpoch), "1");
  setCalendar(false);
  EXPECT_EQ(db.raw(Key::youProfileAuthorityEpoch), "1");
  setCalendar(true);
  EXPECT_EQ(db.raw(Key::calendarEnabled), "1");
  EXPECT_EQ(db.raw(Key::youProfileAuthorityEpoch), "1");
}

TEST_F(MetaStoreTest, EpochOverflowFailsAndRollsTheSwitchBack) {
  db.put(Key::calendarEnabled, "1");
  db.put(Key::youProfileAuthorityEpoch, "9223372036854775807");
  try {
    db.queue().write([](Connection& c) { MetaStore::setCalendarEnabled(false, c); });
    FAIL() << "expected epochOverflow";
  } catch (const YouProfileMetaFailure& e) {
    EXPECT_EQ(e.error(), YouProfileMetaError::epochOverflow);
  }
  EXPECT_EQ(db.raw(Key::calendarEnabled), "1");
  EXPECT_EQ(db.raw(Key::youProfileAuthorityEpoch), "9223372036854775807");
}

TEST_F(MetaStoreTest, SaltIsKeptAtSixtyFourCharactersAndRemadeOtherwise) {
  db.put(Key::youProfileItemKeySalt, std::string(63, 'a'));
  const std::string salt =
      db.queue().write([](Connection& c) { return MetaStore::youProfileItemKeySalt(c); });
  ASSERT_EQ(salt.size(), 64u);
  EXPECT_EQ(salt.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(db.raw(Key::youProfileItemKeySalt), salt);
  EXPECT_EQ(db.queue().write([](Connection& c) { return MetaStore::youProfileItemKeySalt(c); }), salt);
}

TEST_F(MetaStoreTest, FirstZoneFailuresCountPerBuild) {
  auto record = [&](const char* build) {
    return db.queue().write([&](Connection& c) { return MetaStore::setFirstZoneFailure(build, c); });
  };
  EXPECT_EQ(record("100"), 1);
  EXPECT_EQ(record("100"), 2);
  EXPECT_EQ(record("101"), 1);
  EXPECT_EQ(db.raw(Key::youProfileFirstZoneFailureBuild), "101");
  EXPECT_EQ(db.raw(Key::youProfileFirstZoneFailureCount), "1");
  db.put(Key::youProfileFirstZoneFailureCount, "x");
  EXPECT_EQ(db.queue().read([](Connection& c) { return MetaStore::firstZoneFailure(c); }),
            MetaStore::FirstZoneFailure{});
}

TEST_F(MetaStoreTest, RawDetailFloorDayIsTheLaterOfRetentionAndSinceDay) {
  auto floor = [&] {
    return db.queue().read([](Connection& c) { return MetaStore::rawDetailFloorDay("2024-03-31", c); });
  };
  EXPECT_EQ(floor(), std::nullopt);
  db.put(Key::retentionDays, "30");
  EXPECT_EQ(floor(), "2024-03-02");
  db.put(Key::youProfileRawDetailSinceDay, "2024-03-10");
  EXPECT_EQ(floor(), "2024-03-10");
  db.put(Key::youProfileRawDetailSinceDay, "2024-02-01");
  EXPECT_EQ(floor(), "2024-03-02");
  db.put(Key::retentionDays, std::nullopt);
  EXPECT_EQ(floor(), "2024-02-01");
}

TEST_F(MetaStoreTest, CraftCalendarFilterStoresSortedAndDeletesWhenEmpty) {
  meta.setCraftCalendarFilter({}, true);
  EXPECT_EQ(db.raw(Key::craftHiddenCalendars), std::nullopt);
  EXPECT_EQ(db.raw(Key::craftHidesReminders), std::nullopt);

  meta.setCraftCalendarFilter({"work", "home"}, false);
  EXPECT_EQ(db.raw(Key::craftHiddenCalendars), R"(["home","work"])");
  EXPECT_EQ(db.raw(Key::craftHidesReminders), "1");
  auto read = [&] {
    return db.queue().read([](Connection& c) { return MetaStore::craftCalendarFilter(c); });
  };
  EXPECT_EQ(read(), (MetaStore::CraftCalendarFilter{{"home", "work"}, false}));

  db.put(Key::craftHiddenCalendars, R"(["a",1])");
  db.put(Key::craftHidesReminders, "yes");
  EXPECT_EQ(read(), (MetaStore::CraftCalendarFilter{{}, true}));

  meta.setCraftCalendarFilter({}, true);
  EXPECT_EQ(db.raw(Key::craftHiddenCalendars), std::nullopt);
  EXPECT_EQ(db.raw(Key::craftHidesReminders), std::nullopt);
}

TEST_F(MetaStoreTest, ExcludedApplicationsRoundTrip) {
  EXPECT_EQ(meta.excludedBundleIDs(), std::nullopt);
  meta.setExcludedBundleIDs({"org.z.App", "com.a.App"});
  EXPECT_EQ(db.raw(Key::excludedBundleIDs), R"(["com.a.App","org.z.App"])");
  EXPECT_EQ(meta.excludedBundleIDs(), (std::set<std::string>{"com.a.App", "org.z.App"}));
  for (const char* bad : {R"(["a",1])", "{}", "nope", R"("a")"}) {
    db.put(Key::excludedBundleIDs, bad);
    EXPECT_EQ(meta.excludedBundleIDs(), std::nullopt) << bad;
  }

  meta.setExcludedAppAddedAt({{"a", 1'700'000'000'123.4}, {"b", 0.5}, {"c", -0.5}});
  EXPECT_EQ(db.raw(Key::excludedAppAddedAt), R"({"a":1700000000123,"b":1,"c":-1})");
  const auto added = meta.excludedAppAddedAt();
  ASSERT_TRUE(added);
  EXPECT_EQ(added->at("a"), 1'700'000'000'123.0);
  db.put(Key::excludedAppAddedAt, R"({"a":"x"})");
  EXPECT_EQ(meta.excludedAppAddedAt(), std::nullopt);

  EXPECT_THROW(meta.setExcludedAppAddedAt({{"a", std::numeric_limits<double>::quiet_NaN()}}),
               MetaEncodingError);
  EXPECT_EQ(db.raw(Key::excludedAppAddedAt), R"({"a":"x"})");
}

TEST_F(MetaStoreTest, PersonalFoldersKeepOrderAndEmptyDeletes) {
  auto set = [&](std::vector<std::string> folders) {
    db.queue().write([&](Connection& c) { MetaStore::setPersonalFolders(folders, c); });
  };
  auto get = [&] { return db.queue().read([](Connection& c) { return MetaStore::personalFolders(c); }); };
  set({"/home/u/z", "/home/u/a"});
  EXPECT_EQ(db.raw(Key::personalFolders), R"(["\/home\/u\/z","\/home\/u\/a"])");
  EXPECT_EQ(get(), (std::vector<std::string>{"/home/u/z", "/home/u/a"}));
  db.put(Key::personalFolders, R"(["/home/u"])");
  EXPECT_EQ(get(), (std::vector<std::string>{"/home/u"}));
  db.put(Key::personalFolders, "[1]");
  EXPECT_TRUE(get().empty());
  set({});
  EXPECT_EQ(db.raw(Key::personalFolders), std::nullopt);
}

TEST_F(MetaStoreTest, UsageInstallIDIsKeptWhenAUUIDAndRemadeOtherwise) {
  auto id = [&] { return db.queue().write([](Connection& c) { return MetaStore::usageInstallID(c); }); };
  const std::string made = id();
  ASSERT_EQ(made.size(), 36u);
  EXPECT_EQ(made.find_first_not_of("0123456789ABCDEF-"), std::string::npos);
  EXPECT_EQ(made[14], '4');
  EXPECT_EQ(db.raw(Key::usageInstallID), made);
  EXPECT_EQ(id(), made);

  db.put(Key::usageInstallID, "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0");
  EXPECT_EQ(id(), "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0");
  db.put(Key::usageInstallID, "0f1e2d3c4b5a49688776a5b4c3d2e1f00000");
  EXPECT_NE(id(), "0f1e2d3c4b5a49688776a5b4c3d2e1f00000");
}

TEST_F(MetaStoreTest, CrashLogIsNewestFirstAtMostFiveWithSortedKeys) {
  std::string stored = "[";
  for (int i = 0; i < 7; ++i) {
    if (i) stored += ",";
    stored += R"({"sent":false,"summary":{"z":1,"a":"x"},"offered":false,"crashedAt":)" +
              std::to_string(1000 + i) + "}";
  }
  stored += "]";
  db.put(Key::crashSummaries, stored);
  const auto log = db.queue().read([](Connection& c) { return MetaStore::crashLog(c); });
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log.front().crashedAtMs, 1006);
  EXPECT_EQ(log.back().crashedAtMs, 1002);

  db.queue().write([](Connection& c) { MetaStore::markAllCrashesOffered(c); });
  const auto text = db.raw(Key::crashSummaries);
  ASSERT_TRUE(text);
  EXPECT_TRUE(
      text->starts_with(R"([{"crashedAt":1006,"offered":true,"sent":false,"summary":{"a":"x","z":1}},)"))
      << *text;
  EXPECT_EQ(std::count(text->begin(), text->end(), '{'), 10);  // five crashes, each with its summary

  db.queue().write([](Connection& c) {
    MetaStore::updateCrashSummaries(c, [](std::vector<StoredCrash>& crashes) { crashes.clear(); });
  });
  EXPECT_EQ(db.raw(Key::crashSummaries), std::nullopt);

  db.put(Key::crashSummaries, R"([{"crashedAt":1,"summary":{},"offered":"no","sent":false}])");
  EXPECT_TRUE(db.queue().read([](Connection& c) { return MetaStore::crashLog(c); }).empty());
}

TEST_F(MetaStoreTest, LegacyJournalAdoptedMarker) {
  EXPECT_FALSE(meta.legacyJournalAdopted());
  db.queue().write([](Connection& c) { MetaStore::markLegacyJournalAdopted(c); });
  EXPECT_EQ(db.raw(Key::legacyJournalAdopted), "1");
  EXPECT_TRUE(meta.legacyJournalAdopted());
}

}  // namespace
}  // namespace orlune
