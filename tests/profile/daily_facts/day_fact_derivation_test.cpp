#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/logger.h"
#include "base/manual_clock.h"
#include "base/memory_log_backend.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/upkeep/derived_day_refresh.h"
#include "profile/daily_facts/fake_chapter_planned_block_source.h"
#include "profile/daily_facts/you_profile_attribution.h"
#include "profile/daily_facts/you_profile_day_fact_derivation.h"
#include "settings/meta_store.h"
#include "settings/working_schedule_record.h"
#include "settings/working_schedule_save.h"
#include "settings/working_schedule_state.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

constexpr std::int64_t kDeriveHour = 3'600'000;
constexpr std::int64_t kDeriveDayMs = 24 * kDeriveHour;
// Monday 2024-03-04 00:00 UTC.
constexpr std::int64_t kDeriveMonday = 1'709'510'400'000;
constexpr std::int64_t kDeriveNow = kDeriveMonday + 10 * kDeriveDayMs;

// The rollups are not under test here.
class DerivationTestRollups final : public DayRollupWriter {
 public:
  bool writeRollup(Connection&, const std::string&, const std::vector<Block>&, std::int64_t, const Calendar&,
                   const StreamOwnership*) override {
    return false;
  }
  void updateCreditedMs(Connection&, const std::string&, const StreamOwnership&) override {}
};

class DayFactDerivationTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  FakeChapterPlannedBlockSource plans;
  std::shared_ptr<MemoryLogBackend> logs = std::make_shared<MemoryLogBackend>();
  Logger logger{logs, LogLevel::Debug};
  YouProfileDayFactDerivation derivation{plans, &logger};
  DerivationTestRollups rollups;
  DerivedDayRefresh refresh{rollups, derivation};
  const Calendar berlin = *Calendar::inZone("Europe/Berlin");

  void setMeta(MetaStore::Key key, const std::optional<std::string>& value) {
    db.queue().write([&](Connection& c) { MetaStore::setValue(key, value, c); });
  }
  void recordSince(std::int64_t ms) { setMeta(MetaStore::Key::observationRecordSince, std::to_string(ms)); }
  void addBlock(std::int64_t start, std::int64_t end, const std::string& bundle = "com.editor",
                const std::string& workType = "Coding") {
    db.queue().write([&](Connection& c) {
      c.run(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "work_type) "
          "VALUES (?, ?, 'Editor', ?, 'Development', 'app', ?, ?)",
          sqlArguments(start, end, bundle, dayKey(start, Calendar::utc()), workType));
    });
  }
  void addMeeting(std::int64_t start, std::int64_t end) {
    db.queue().write([&](Connection& c) {
      c.run("INSERT INTO meeting_spans (source, start_ts, end_ts, day) VALUES ('calendar', ?, ?, ?)",
            sqlArguments(start, end, dayKey(start, Calendar::utc())));
    });
  }
  YouProfileDayFactRow derive(const std::string& day, std::int64_t now = kDeriveNow,
                              const Calendar& calendar = Calendar::utc()) {
    return db.queue().write([&](Connection& c) {
      return YouProfileDayFactRow::deriveAndSave(day, now, calendar, nullptr, plans, c, &logger);
    });
  }
  std::optional<YouProfileDayFactRow> stored(const std::string& day) {
    return db.queue().read([&](Connection& c) { return YouProfileDayFactRow::fetch(day, c); });
  }
  std::optional<YouProfileAttributionDay> attributionDay(const std::string& day) {
    return db.queue().read([&](Connection& c) { return YouProfileAttributionDay::fetch(day, c); });
  }
  std::int64_t chapterRows(const std::string& day) {
    return db.count("SELECT COUNT(*) FROM you_profile_chapter_facts WHERE day = '" + day + "'");
  }
  std::int64_t epoch() {
    return db.queue().read([](Connection& c) { return MetaStore::youProfileAuthorityEpoch(c); });
  }
  // A working morning: two hours of coding and a meeting.
  void workMonday() {
    addBlock(kDeriveMonday + 9 * kDeriveHour, kDeriveMonday + 11 * kDeriveHour);
    addBlock(kDeriveMonday + 11 * kDeriveHour, kDeriveMonday + 11 * kDeriveHour + 1'800'000, "com.browser",
             "Reading");
    addMeeting(kDeriveMonday + 13 * kDeriveHour, kDeriveMonday + 14 * kDeriveHour);
  }
};

TEST_F(DayFactDerivationTest, AnAvailableDayStoresItsRowAttributionsAndChapterFacts) {
  recordSince(kDeriveMonday - kDeriveDayMs);
  workMonday();
  const auto before = epoch();
  const auto row = derive("2024-03-04");
  EXPECT_EQ(stored("2024-03-04"), row);
  EXPECT_EQ(row.derivationVersion, 7);
  EXPECT_EQ(row.finalizedTs, kDeriveNow);
  EXPECT_EQ(row.scheduleRevision, 0);  // nothing stored: the default schedule, revision 0
  EXPECT_EQ(row.coverageState, "covered");
  EXPECT_EQ(row.expectedMs, 8 * kDeriveHour);
  EXPECT_TRUE(row.workModesJSON);
  EXPECT_FALSE(row.civilTimeDiscontinuity);
  const auto day = attributionDay("2024-03-04");
  ASSERT_TRUE(day);
  EXPECT_EQ(day->availability, "available");
  EXPECT_EQ(chapterRows("2024-03-04"), 1);
  EXPECT_GT(epoch(), before);

  // Re-deriving the unchanged day rewrites it at the new instant and raises
  // the epoch again.
  const auto afterFirst = epoch();
  const auto again = derive("2024-03-04", kDeriveNow + 5);
  EXPECT_EQ(again.finalizedTs, kDeriveNow + 5);
  auto same = again;
  same.finalizedTs = row.finalizedTs;
  EXPECT_EQ(same, row);
  EXPECT_GT(epoch(), afterFirst);
}

TEST_F(DayFactDerivationTest, UnavailableOutsideTheObservationRecordOrWithoutARevision) {
  workMonday();
  const auto assertUnavailable = [&](const YouProfileDayFactRow& row, std::optional<std::int64_t> revision) {
    EXPECT_EQ(row.coverageState, "unavailable");
    EXPECT_EQ(row.scheduleRevision, revision);
    EXPECT_FALSE(row.expectedMs);
    EXPECT_FALSE(row.coveredMs);
    EXPECT_FALSE(row.meetingFreeMs);
    EXPECT_FALSE(row.activeMeetingFreeMs);
    EXPECT_FALSE(row.workModesJSON);
    EXPECT_FALSE(row.streamSupportJSON);
    EXPECT_FALSE(row.focusSupportJSON);
    EXPECT_FALSE(row.offScheduleJSON);
  };
  // No observation record at all.
  setMeta(MetaStore::Key::observationRecordSince, std::nullopt);
  assertUnavailable(derive("2024-03-04"), 0);
  // The record starts after the day's start.
  recordSince(kDeriveMonday + 1);
  assertUnavailable(derive("2024-03-04"), 0);
  // A record that covers the day, but a stored schedule that does not decode.
  recordSince(kDeriveMonday);
  setMeta(MetaStore::Key::workingSchedule, "{not a schedule");
  assertUnavailable(derive("2024-03-04"), std::nullopt);
  setMeta(MetaStore::Key::workingSchedule, std::nullopt);
  EXPECT_NE(derive("2024-03-04").coverageState, "unavailable");
}

TEST_F(DayFactDerivationTest, ADayWithoutAWindowThrowsAndWritesNothing) {
  const auto before = db.dump({"you_profile_day_facts", "you_profile_attributions", "meta"});
  for (const std::string day : {"not-a-day", "2024-03-0x", ""}) {
    try {
      derive(day);
      ADD_FAILURE() << day;
    } catch (const YouProfileDayFactFailure& failure) {
      EXPECT_EQ(failure.error(), YouProfileDayFactError::invalidDay);
    }
  }
  EXPECT_EQ(db.dump({"you_profile_day_facts", "you_profile_attributions", "meta"}), before);
}

TEST_F(DayFactDerivationTest, CivilTimeDiscontinuityIsMarkedAndStaysMarked) {
  recordSince(kDeriveMonday - 60 * kDeriveDayMs);
  // 2024-03-31 has 23 hours in Berlin, 2024-10-27 has 25; 2024-03-30 has 24.
  const auto shortDay = derive("2024-03-31", kDeriveNow + 300 * kDeriveDayMs, berlin);
  EXPECT_TRUE(shortDay.civilTimeDiscontinuity);
  EXPECT_EQ(shortDay.coverageState, "civil_time_discontinuity");
  const auto longDay = derive("2024-10-27", kDeriveNow + 300 * kDeriveDayMs, berlin);
  EXPECT_TRUE(longDay.civilTimeDiscontinuity);
  EXPECT_EQ(longDay.coverageState, "civil_time_discontinuity");
  const auto ordinary = derive("2024-03-30", kDeriveNow + 300 * kDeriveDayMs, berlin);
  EXPECT_FALSE(ordinary.civilTimeDiscontinuity);
  EXPECT_NE(ordinary.coverageState, "civil_time_discontinuity");

  // A stored mark is kept on every later derivation.
  db.execute("UPDATE you_profile_day_facts SET civil_time_discontinuity = 1 WHERE day = '2024-03-30'");
  EXPECT_TRUE(derive("2024-03-30", kDeriveNow + 301 * kDeriveDayMs, berlin).civilTimeDiscontinuity);

  // The meta key naming a day marks it and is removed after; a key naming
  // another day stays.
  setMeta(MetaStore::Key::youProfileCivilTimeDiscontinuityDay, "2024-03-04");
  EXPECT_TRUE(derive("2024-03-04").civilTimeDiscontinuity);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM meta WHERE key = 'youProfileCivilTimeDiscontinuityDay'"), 0);
  setMeta(MetaStore::Key::youProfileCivilTimeDiscontinuityDay, "2024-03-05");
  EXPECT_FALSE(derive("2024-03-06").civilTimeDiscontinuity);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM meta WHERE key = 'youProfileCivilTimeDiscontinuityDay'"), 1);
}

TEST_F(DayFactDerivationTest, ADayWhoseWindowCrossesAZoneChangeIsMarked) {
  recordSince(kDeriveMonday - kDeriveDayMs);
  db.execute("INSERT INTO civil_time_eras (zone_id, from_ts, assumed) VALUES ('UTC', 0, 0)");
  db.execute("INSERT INTO civil_time_eras (zone_id, from_ts, assumed) VALUES ('Asia/Tokyo', " +
             std::to_string(kDeriveMonday + 12 * kDeriveHour) + ", 0)");
  EXPECT_TRUE(derive("2024-03-04").civilTimeDiscontinuity);
  EXPECT_FALSE(derive("2024-03-03").civilTimeDiscontinuity);
}

TEST_F(DayFactDerivationTest, ChapterFactsAreLeftAloneBeforeTheRawDetailFloor) {
  recordSince(kDeriveMonday - kDeriveDayMs);
  workMonday();
  db.execute(
      "INSERT INTO you_profile_chapter_facts (day, version, facts_json) VALUES ('2024-03-04', 1, 'old')");
  setMeta(MetaStore::Key::youProfileRawDetailSinceDay, "2024-03-05");
  derive("2024-03-04");
  EXPECT_EQ(db.text("SELECT facts_json FROM you_profile_chapter_facts WHERE day = '2024-03-04'"), "old");
  // On the floor itself the chapter facts are derived.
  setMeta(MetaStore::Key::youProfileRawDetailSinceDay, "2024-03-04");
  derive("2024-03-04");
  EXPECT_NE(db.text("SELECT facts_json FROM you_profile_chapter_facts WHERE day = '2024-03-04'"), "old");
}

TEST_F(DayFactDerivationTest, TheOverlapPassSelectsOnlyDaysAStrictOverlapTouches) {
  recordSince(kDeriveMonday - 5 * kDeriveDayMs);
  for (const auto* day : {"2024-03-03", "2024-03-04", "2024-03-05"}) derive(day, kDeriveNow);
  const auto finalized = [&](const std::string& day) { return stored(day)->finalizedTs; };
  const auto pass = [&](std::int64_t start, std::int64_t end, std::int64_t now) {
    db.queue().write([&](Connection& c) {
      refresh.rederiveOverlappingYouProfileDays(c, {MillisecondInterval{start, end}}, now, Calendar::utc());
    });
  };
  // A span that ends exactly at Monday's start and one that starts exactly
  // at its end touch it without overlapping: only Sunday and Tuesday move.
  pass(kDeriveMonday - kDeriveHour, kDeriveMonday, kDeriveNow + 1);
  EXPECT_EQ(finalized("2024-03-03"), kDeriveNow + 1);
  EXPECT_EQ(finalized("2024-03-04"), kDeriveNow);
  EXPECT_EQ(finalized("2024-03-05"), kDeriveNow);
  pass(kDeriveMonday + kDeriveDayMs, kDeriveMonday + kDeriveDayMs + kDeriveHour, kDeriveNow + 2);
  EXPECT_EQ(finalized("2024-03-04"), kDeriveNow);
  EXPECT_EQ(finalized("2024-03-05"), kDeriveNow + 2);
  // One millisecond inside selects it.
  pass(kDeriveMonday - kDeriveHour, kDeriveMonday + 1, kDeriveNow + 3);
  EXPECT_EQ(finalized("2024-03-04"), kDeriveNow + 3);
  // A new meeting span shows in the re-derived facts.
  addMeeting(kDeriveMonday + 15 * kDeriveHour, kDeriveMonday + 16 * kDeriveHour);
  const auto placementBefore = stored("2024-03-04")->meetingPlacementJSON;
  pass(kDeriveMonday + 15 * kDeriveHour, kDeriveMonday + 16 * kDeriveHour, kDeriveNow + 4);
  EXPECT_NE(stored("2024-03-04")->meetingPlacementJSON, placementBefore);
}

class ScheduleRevisionPassTest : public DayFactDerivationTest {
 protected:
  void SetUp() override {
    recordSince(kDeriveMonday - 10 * kDeriveDayMs);
    workMonday();
    addBlock(kDeriveMonday + kDeriveDayMs + 9 * kDeriveHour, kDeriveMonday + kDeriveDayMs + 10 * kDeriveHour);
    for (const auto* day : {"2024-03-04", "2024-03-05"}) derive(day);
    // The new schedule's record.
    WorkingSchedule mondays;
    mondays.ranges[ISOWeekday::monday] = WorkingTimeRange{480, 960};
    setMeta(MetaStore::Key::workingSchedule, WorkingScheduleRecord{1, 4, mondays}.encode());
    ASSERT_EQ(db.queue().read([](Connection& c) {
      return WorkingScheduleState::decode(MetaStore::value(MetaStore::Key::workingSchedule, c))
          .evidenceCompatibleRevision;
    }),
              4)
        << "the test's schedule record must decode";
  }
  void applyPass(bool firstZone, std::int64_t now = kDeriveNow + 7) {
    db.queue().write(
        [&](Connection& c) { derivation.applyScheduleRevision(now, Calendar::utc(), firstZone, c); });
  }
};

TEST_F(ScheduleRevisionPassTest, WithoutAFloorEveryStoredDayIsDerivedAgain) {
  std::vector<std::pair<std::size_t, std::size_t>> steps;
  db.queue().write([&](Connection& c) {
    derivation.applyScheduleRevision(
        kDeriveNow + 7, Calendar::utc(), false, c,
        [&](std::size_t done, std::size_t total) { steps.emplace_back(done, total); });
  });
  EXPECT_EQ(steps, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 2}, {2, 2}}));
  for (const auto* day : {"2024-03-04", "2024-03-05"}) {
    const auto row = stored(day);
    EXPECT_EQ(row->finalizedTs, kDeriveNow + 7);
    EXPECT_EQ(row->scheduleRevision, 4);
    EXPECT_EQ(attributionDay(day)->scheduleRevision, 4);
  }
  EXPECT_EQ(stored("2024-03-04")->expectedMs, 8 * kDeriveHour);  // 08:00–16:00 on Mondays
  EXPECT_EQ(stored("2024-03-05")->expectedMs, 0);
}

TEST_F(ScheduleRevisionPassTest, DaysBeforeTheFloorTurnUnavailableAndKeepWhatTheScheduleDoesNotDecide) {
  setMeta(MetaStore::Key::youProfileRawDetailSinceDay, "2024-03-05");
  const auto monday = *stored("2024-03-04");
  applyPass(false);
  const auto after = *stored("2024-03-04");
  EXPECT_EQ(after.coverageState, "unavailable");
  EXPECT_EQ(after.scheduleRevision, 4);
  EXPECT_FALSE(after.expectedMs);
  EXPECT_FALSE(after.workModesJSON);
  EXPECT_EQ(after.meetingRecoveryJSON, "{}");
  EXPECT_EQ(after.finalizedTs, monday.finalizedTs);
  EXPECT_EQ(after.recordedMs, monday.recordedMs);
  EXPECT_EQ(after.meetingPlacementJSON, monday.meetingPlacementJSON);
  EXPECT_EQ(after.browserFragmentationJSON, monday.browserFragmentationJSON);
  EXPECT_EQ(after.researchCreationJSON, monday.researchCreationJSON);
  EXPECT_EQ(attributionDay("2024-03-04")->availability, "unavailable");
  EXPECT_EQ(chapterRows("2024-03-04"), 1);
  // The floor day itself is derived again.
  EXPECT_EQ(stored("2024-03-05")->finalizedTs, kDeriveNow + 7);
}

TEST_F(ScheduleRevisionPassTest, TheFirstZoneAlsoDropsRecordedFiguresAndChapterFacts) {
  setMeta(MetaStore::Key::youProfileRawDetailSinceDay, "2024-03-05");
  ASSERT_NE(stored("2024-03-04")->meetingPlacementJSON, "{}");
  applyPass(true);
  const auto after = *stored("2024-03-04");
  EXPECT_EQ(after.coverageState, "unavailable");
  EXPECT_FALSE(after.recordedMs);
  EXPECT_FALSE(after.activeRecordedMs);
  EXPECT_EQ(after.meetingPlacementJSON, "{}");
  EXPECT_EQ(after.browserFragmentationJSON, "{}");
  EXPECT_EQ(after.researchCreationJSON, "{}");
  EXPECT_EQ(chapterRows("2024-03-04"), 0);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attributions WHERE day = '2024-03-04' AND family IN "
                     "('tool_hours', 'stream_hours', 'session_tools')"),
            0);
  EXPECT_EQ(chapterRows("2024-03-05"), 1);
}

TEST_F(ScheduleRevisionPassTest, ADayWithoutAWindowNeverStopsTheSave) {
  // Before the floor its zone_assumed is kept as stored; on or after it,
  // the day is invalidated and the pass goes on.
  for (const auto* day : {"2024-02-3x", "2024-03-0x"}) {
    db.execute(std::string("INSERT INTO you_profile_day_facts (day, derivation_version, finalized_ts, "
                           "coverage_state, zone_assumed, recorded_ms) VALUES ('") +
               day + "', 7, 1, 'covered', 1, 5)");
    db.execute(std::string("INSERT INTO you_profile_attribution_days (day, projection_version, "
                           "derivation_version, availability) VALUES ('") +
               day + "', 1, 7, 'available')");
    db.execute(std::string("INSERT INTO you_profile_chapter_facts (day, version, facts_json) VALUES ('") +
               day + "', 1, '{}')");
  }
  setMeta(MetaStore::Key::youProfileRawDetailSinceDay, "2024-03-01");
  applyPass(false);
  const auto early = stored("2024-02-3x");
  ASSERT_TRUE(early);
  EXPECT_EQ(early->coverageState, "unavailable");
  EXPECT_TRUE(early->zoneAssumed);
  EXPECT_EQ(early->recordedMs, 5);
  EXPECT_FALSE(stored("2024-03-0x"));
  EXPECT_FALSE(attributionDay("2024-03-0x"));
  EXPECT_EQ(chapterRows("2024-03-0x"), 0);
  for (const auto* day : {"2024-03-04", "2024-03-05"}) EXPECT_EQ(stored(day)->finalizedTs, kDeriveNow + 7);
  EXPECT_FALSE(logs->records().empty());
}

TEST_F(ScheduleRevisionPassTest, TheWorkingScheduleSaveRunsThePass) {
  const ManualClock clock(kDeriveNow + 11);
  const WorkingScheduleSaveContext context{&clock, derivation.scheduleRevisionApplier()};
  WorkingSchedule schedule;
  schedule.ranges[ISOWeekday::tuesday] = WorkingTimeRange{600, 720};
  const auto state = db.queue().write(
      [&](Connection& c) { return saveWorkingSchedule(schedule, 4, Calendar::utc(), c, context); });
  EXPECT_EQ(state.evidenceCompatibleRevision, 5);
  EXPECT_EQ(stored("2024-03-05")->scheduleRevision, 5);
  EXPECT_EQ(stored("2024-03-05")->expectedMs, 2 * kDeriveHour);
  EXPECT_EQ(stored("2024-03-04")->finalizedTs, kDeriveNow + 11);
}

}  // namespace
}  // namespace orlune
