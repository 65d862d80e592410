#include "settings/settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "base/manual_clock.h"
#include "database/sql/sql_error.h"
#include "settings/working_schedule_record.h"
#include "settings_test_database.h"

namespace orlune {
namespace {

using testing::SettingsTestDatabase;
using Key = MetaKey;

constexpr std::int64_t kSaveNowMs = 1'720'000'000'123;

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTestDatabase db;
  ManualClock clock{kSaveNowMs};
  Calendar calendar = *Calendar::inZone("America/New_York");
  int applied = 0;
  // Stands in for the You profile's day facts: leaves a visible trace in the
  // same transaction.
  WorkingScheduleSaveContext context{
      &clock, [this](std::int64_t nowMs, const Calendar&, bool firstZoneRepair, Connection& c) {
        ++applied;
        EXPECT_EQ(nowMs, kSaveNowMs);
        EXPECT_FALSE(firstZoneRepair);
        MetaStore::setValue(Key::youProfileCivilTimeDiscontinuityDay, std::string("re-derived"), c);
      }};

  Settings load() {
    return db.queue().read([](Connection& c) { return Settings::load(c); });
  }
  Settings apply(const SettingsPatch& patch) {
    return db.queue().write([&](Connection& c) { return patch.apply(c, calendar, context); });
  }
  WorkingScheduleState save(const WorkingSchedule& s, std::optional<std::int64_t> expected) {
    return db.queue().write(
        [&](Connection& c) { return saveWorkingSchedule(s, expected, calendar, c, context); });
  }
  std::optional<std::int64_t> storedRevision() {
    return storedScheduleRevision(db.raw(Key::workingSchedule));
  }
};

WorkingScheduleStoreError storeErrorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const WorkingScheduleStoreFailure& e) {
    return e.error();
  }
  ADD_FAILURE() << "no store error";
  return WorkingScheduleStoreError::encodingFailed;
}

std::string recordText(std::int64_t revision, int endMinute = 1020) {
  return R"({"schema_version":1,"semantic_revision":)" + std::to_string(revision) +
         R"(,"weekdays":[{"weekday":1,"startMinute":540,"endMinute":)" + std::to_string(endMinute) + "}]}";
}

TEST_F(SettingsTest, EmptyMetaLoadsTheDefaults) {
  const Settings s = load();
  EXPECT_EQ(s, Settings::defaults());
  EXPECT_EQ(s.idleMinutes, 5);
  EXPECT_EQ(s.mergeSeconds, 20);
  EXPECT_TRUE(s.notifyRecap);
  EXPECT_TRUE(s.notifyNudges);
  EXPECT_EQ(s.workingSchedule.evidenceCompatibleRevision, 0);
  EXPECT_EQ(s.workingSchedule.source, WorkingScheduleState::Source::defaultValue);
}

TEST_F(SettingsTest, StoredThresholdsFallBackAndClamp) {
  struct Case {
    const char* idle;
    int idleMinutes;
    const char* merge;
    int mergeSeconds;
  };
  const Case cases[] = {
      {"45", 30, "3", 5},    {"0", 5, "90", 60}, {"-3", 5, "0", 20}, {"x", 5, "4.0", 20},
      {"+12", 12, "30", 30}, {" 12", 5, "", 20}, {"1", 1, "5", 5},
  };
  for (const Case& c : cases) {
    db.put(Key::idleMinutes, c.idle);
    db.put(Key::mergeSeconds, c.merge);
    const Settings s = load();
    EXPECT_EQ(s.idleMinutes, c.idleMinutes) << c.idle;
    EXPECT_EQ(s.mergeSeconds, c.mergeSeconds) << c.merge;
  }
}

TEST_F(SettingsTest, SwitchesAreOffOnlyForZero) {
  db.put(Key::notifyRecap, "no");
  db.put(Key::notifyNudges, "0");
  const Settings s = load();
  EXPECT_TRUE(s.notifyRecap);
  EXPECT_FALSE(s.notifyNudges);
}

TEST_F(SettingsTest, LoadPassesADatabaseFailureOn) {
  db.queue().failStatementAfter(1, SQLITE_IOERR);
  EXPECT_THROW(load(), SqlError);
  db.queue().clearInjectedFailure();
}

TEST_F(SettingsTest, PatchRoundsClampsAndIgnoresNonFiniteValues) {
  struct Case {
    double value;
    std::optional<std::string> idle;
    std::optional<std::string> merge;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.4, "1", "5"},     {29.5, "30", "30"}, {12.49, "12", "12"}, {12.5, "13", "13"},
      {1e300, "30", "60"}, {-5.0, "1", "5"},   {4.6, "5", "5"},     {59.5, "30", "60"},
  };
  for (const Case& c : cases) {
    const Settings after = apply(SettingsPatch{c.value, c.value, {}, {}, {}});
    EXPECT_EQ(db.raw(Key::idleMinutes), c.idle) << c.value;
    EXPECT_EQ(db.raw(Key::mergeSeconds), c.merge) << c.value;
    EXPECT_EQ(after, load());
  }
  db.put(Key::idleMinutes, "7");
  const Settings before = load();
  EXPECT_EQ(apply(SettingsPatch{nan, inf, {}, {}, {}}), before);
  EXPECT_EQ(apply(SettingsPatch{-inf, nan, {}, {}, {}}), before);
  EXPECT_EQ(db.raw(Key::idleMinutes), "7");
}

TEST_F(SettingsTest, SwitchPatchLeavesScheduleAndEvidenceAlone) {
  const std::int64_t evidence = db.evidenceRevision();
  const Settings after = apply(SettingsPatch{{}, {}, {}, false, {}});
  EXPECT_FALSE(after.notifyNudges);
  EXPECT_EQ(db.raw(Key::notifyNudges), "0");
  EXPECT_EQ(db.raw(Key::notifyRecap), std::nullopt);
  EXPECT_EQ(db.raw(Key::workingSchedule), std::nullopt);
  EXPECT_EQ(db.evidenceRevision(), evidence);
  EXPECT_EQ(applied, 0);
  apply(SettingsPatch{{}, {}, true, {}, {}});
  EXPECT_EQ(db.raw(Key::notifyRecap), "1");
}

TEST_F(SettingsTest, FirstSaveOverNothingStoredGetsRevisionOne) {
  const std::int64_t evidence = db.evidenceRevision();
  EXPECT_EQ(storeErrorOf([&] { save(WorkingSchedule::defaultSchedule(), std::nullopt); }),
            WorkingScheduleStoreError::superseded);
  EXPECT_EQ(db.raw(Key::workingSchedule), std::nullopt);

  const auto state = save(WorkingSchedule::defaultSchedule(), 0);
  EXPECT_EQ(state.evidenceCompatibleRevision, 1);
  EXPECT_EQ(state.source, WorkingScheduleState::Source::userDefined);
  EXPECT_EQ(db.raw(Key::workingSchedule),
            (WorkingScheduleRecord{1, 1, WorkingSchedule::defaultSchedule()}.encode()));
  EXPECT_EQ(db.evidenceRevision(), evidence + 1);
  EXPECT_EQ(db.queue().read([](Connection& c) {
    return *c.queryInt64("SELECT updated_at FROM craft_evidence_state WHERE id = 1");
  }),
            kSaveNowMs);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(load().workingSchedule, state);
}

TEST_F(SettingsTest, StaleRevisionIsSupersededAndCurrentOneAdvances) {
  db.put(Key::workingSchedule, recordText(4));
  const std::int64_t evidence = db.evidenceRevision();
  EXPECT_EQ(storeErrorOf([&] { save(WorkingSchedule::defaultSchedule(), 3); }),
            WorkingScheduleStoreError::superseded);
  EXPECT_EQ(storeErrorOf([&] { save(WorkingSchedule::defaultSchedule(), std::nullopt); }),
            WorkingScheduleStoreError::superseded);
  EXPECT_EQ(storedRevision(), 4);
  EXPECT_EQ(applied, 0);

  EXPECT_EQ(save(WorkingSchedule::defaultSchedule(), 4).evidenceCompatibleRevision, 5);
  EXPECT_EQ(storedRevision(), 5);
  EXPECT_EQ(db.evidenceRevision(), evidence + 1);
}

TEST_F(SettingsTest, UnusableRecordStillLendsItsRevision) {
  db.put(Key::workingSchedule, recordText(7, 1500));  // invalid range
  EXPECT_EQ(load().workingSchedule, WorkingScheduleState::fallbackState());
  EXPECT_EQ(storeErrorOf([&] { save(WorkingSchedule::defaultSchedule(), 7); }),
            WorkingScheduleStoreError::superseded);
  EXPECT_EQ(save(WorkingSchedule::defaultSchedule(), std::nullopt).evidenceCompatibleRevision, 8);
  EXPECT_EQ(storedRevision(), 8);
}

TEST_F(SettingsTest, InvalidScheduleIsRefusedBeforeAnythingIsRead) {
  WorkingSchedule bad;
  bad.ranges[ISOWeekday::monday] = {600, 600};
  db.queue().write([&](Connection& c) {
    c.failStatementAfter(1, SQLITE_IOERR);  // any read would fail with a database error
    try {
      saveWorkingSchedule(bad, 0, calendar, c, context);
      ADD_FAILURE() << "expected invalidRange";
    } catch (const WorkingScheduleValidationFailure& e) {
      EXPECT_EQ(e.error(), WorkingScheduleValidationError::invalidRange);
    }
    c.clearInjectedFailure();
  });
  EXPECT_EQ(db.raw(Key::workingSchedule), std::nullopt);
}

TEST_F(SettingsTest, RevisionOverflowFails) {
  db.put(Key::workingSchedule, recordText(std::numeric_limits<std::int64_t>::max()));
  EXPECT_EQ(storeErrorOf(
                [&] { save(WorkingSchedule::defaultSchedule(), std::numeric_limits<std::int64_t>::max()); }),
            WorkingScheduleStoreError::revisionOverflow);
  EXPECT_EQ(applied, 0);
}

// Whatever statement of the save fails, the record, the day facts and the
// evidence revision change together or not at all.
TEST_F(SettingsTest, SaveIsAllOrNothingUnderInjectedFailures) {
  db.put(Key::workingSchedule, recordText(2));
  WorkingSchedule next = WorkingSchedule::defaultSchedule();
  next.ranges[ISOWeekday::saturday] = {600, 720};
  int failures = 0;
  for (int n = 1; n <= 12; ++n) {
    const auto record = db.raw(Key::workingSchedule);
    const auto trace = db.raw(Key::youProfileCivilTimeDiscontinuityDay);
    const std::int64_t evidence = db.evidenceRevision();
    db.queue().failStatementAfter(n, SQLITE_IOERR);
    bool failed = false;
    try {
      save(next, storedRevision());
    } catch (const SqlError&) {
      failed = true;
    }
    db.queue().clearInjectedFailure();
    if (!failed) {
      EXPECT_EQ(db.evidenceRevision(), evidence + 1);
      EXPECT_EQ(db.raw(Key::youProfileCivilTimeDiscontinuityDay), "re-derived");
      break;
    }
    ++failures;
    EXPECT_EQ(db.raw(Key::workingSchedule), record) << n;
    EXPECT_EQ(db.raw(Key::youProfileCivilTimeDiscontinuityDay), trace) << n;
    EXPECT_EQ(db.evidenceRevision(), evidence) << n;
  }
  // BEGIN, the record read, its upsert, the day facts, the evidence update, COMMIT.
  EXPECT_GE(failures, 4);
  EXPECT_EQ(storedRevision(), 3);
}

TEST_F(SettingsTest, FailingDayFactsRollTheWholeSaveBack) {
  const std::int64_t evidence = db.evidenceRevision();
  context.applyScheduleRevision = [](std::int64_t, const Calendar&, bool, Connection&) {
    throw std::runtime_error("day facts failed");
  };
  EXPECT_THROW(save(WorkingSchedule::defaultSchedule(), 0), std::runtime_error);
  EXPECT_EQ(db.raw(Key::workingSchedule), std::nullopt);
  EXPECT_EQ(db.evidenceRevision(), evidence);
}

TEST_F(SettingsTest, PatchIsStoredEntirelyOrNotAtAll) {
  db.put(Key::workingSchedule, recordText(4));
  SettingsPatch patch{10.0, 30.0, false, false, WorkingScheduleChange{WorkingSchedule::defaultSchedule(), 3}};
  EXPECT_EQ(storeErrorOf([&] { apply(patch); }), WorkingScheduleStoreError::superseded);
  EXPECT_EQ(db.raw(Key::idleMinutes), std::nullopt);
  EXPECT_EQ(db.raw(Key::notifyRecap), std::nullopt);

  patch.workingSchedule->expectedRevision = 4;
  const Settings after = apply(patch);
  EXPECT_EQ(after.idleMinutes, 10);
  EXPECT_EQ(after.mergeSeconds, 30);
  EXPECT_FALSE(after.notifyRecap);
  EXPECT_EQ(after.workingSchedule.evidenceCompatibleRevision, 5);
}

}  // namespace
}  // namespace orlune
