#include "profile/source/you_profile_source_snapshot.h"

#include <gtest/gtest.h>

#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/sql_error.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "testing/database/migrated_test_database.h"
#include "you_profile_source_test_support.h"

namespace orlune {
namespace {

constexpr std::int64_t kSnapshotNow = 1'710'936'000'000;  // 2024-03-20 12:00 UTC

YouProfileDayFactRow snapshotFactRow(const std::string& day) {
  YouProfileAnalytics::Result result;
  result.coverageState = YouProfileAnalytics::CoverageState::covered;
  result.expectedMs = 28'800'000;
  result.coveredMs = 28'800'000;
  result.recordedMs = 20'000'000;
  result.activeRecordedMs = 18'000'000;
  return YouProfileDayFactRow::fromResult(day, result, 1'000, 0, false, false);
}

YouProfileNamedEvidenceCalendar snapshotCalendar() { return YouProfileNamedEvidenceCalendar{}; }

class YouProfileSourceSnapshotTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  YouProfileSourceDependencies dependencies;
  YouProfileSourceSnapshot load(std::string_view today = "2024-03-20") {
    return db.queue().read([&](Connection& c) {
      return YouProfileSourceSnapshot::load(today, kSnapshotNow, snapshotCalendar(), c, dependencies);
    });
  }
};

TEST_F(YouProfileSourceSnapshotTest, EmptyDatabaseGivesTheEmptySnapshot) {
  const auto snapshot = load();
  EXPECT_EQ(snapshot.today, "2024-03-20");
  EXPECT_EQ(snapshot.semanticState.schedule, WorkingScheduleState::defaultState());
  EXPECT_EQ(snapshot.semanticState.derivationVersion, 7);
  EXPECT_EQ(snapshot.semanticState.supportedIdentitySignalVersion, 1);
  EXPECT_FALSE(snapshot.semanticState.calendarEnabled);
  EXPECT_TRUE(snapshot.facts.facts.empty());
  EXPECT_EQ(snapshot.namedEvidencePeriod, (PeriodRange{"2023-03-15", "2024-03-19"}));
  EXPECT_TRUE(snapshot.currentIntents.empty());
  EXPECT_FALSE(snapshot.evidenceStartMs);
  EXPECT_FALSE(snapshot.earlyActivity);
  EXPECT_EQ(snapshot.rowCounts, YouProfileSourceRowCounts{});
  EXPECT_EQ(snapshot.retention, RetentionPolicy::forever);
  EXPECT_TRUE(snapshot.recordingGapContext.empty());
  EXPECT_TRUE(snapshot.claimHistory.empty());
  EXPECT_EQ(snapshot.chapters, YouProfileChapterSources::empty());
  EXPECT_TRUE(snapshot.record.days.empty());
  EXPECT_EQ(snapshot.tools, YouProfileToolsSource{});
  EXPECT_EQ(snapshot.streams, YouProfileStreamRecord{});
  EXPECT_TRUE(snapshot.meetingPeople.empty());
  EXPECT_TRUE(snapshot.toolChanges.empty());
  EXPECT_EQ(snapshot.plans, YouProfilePlansSource{});
  EXPECT_EQ(snapshot, load());
}

TEST_F(YouProfileSourceSnapshotTest, PeriodIsCountedOnDatesWhateverTheZone) {
  EXPECT_EQ(youProfileNamedEvidencePeriod("2024-03-01", {}).end, "2024-02-29");
  EXPECT_EQ(youProfileNamedEvidencePeriod("2023-03-01", {}).end, "2023-02-28");
  YouProfileFact first;
  first.day = "2024-01-15";
  EXPECT_EQ(youProfileNamedEvidencePeriod("2024-03-01", {first}), (PeriodRange{"2024-01-15", "2024-02-29"}));
}

TEST_F(YouProfileSourceSnapshotTest, FactsSetThePeriodStartAndTheEvidenceStart) {
  db.queue().write([](Connection& c) {
    snapshotFactRow("2024-03-11").save(c);
    snapshotFactRow("2024-03-12").save(c);
  });
  const auto snapshot = load();
  EXPECT_EQ(snapshot.rowCounts.factRows, 2);
  EXPECT_EQ(snapshot.namedEvidencePeriod, (PeriodRange{"2024-03-11", "2024-03-19"}));
  EXPECT_EQ(snapshot.evidenceStartMs, dayStartMs("2024-03-11", Calendar::utc()));
  EXPECT_EQ(snapshot, load());
}

TEST_F(YouProfileSourceSnapshotTest, SwitchesNeedExactlyOneAndIdentityVersionsAreBounded) {
  db.queue().write([](Connection& c) {
    c.run(
        "INSERT INTO meta (key, value) VALUES ('calendarEnabled', '01'), ('peopleEnabled', '1'), "
        "('retentionDays', '90'), ('youProfileEraseEpoch', '4')");
    for (int version = 10; version >= 1; --version) {
      c.runWith(
          "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, "
          "attendee_count, "
          "availability, self_organized, updated_at, attendee_identity_signal_version) "
          "VALUES (?, 'work', 'x', '[]', 0, 1, '1970-01-01', 1, 'busy', 0, 0, ?)",
          "signal-" + std::to_string(version), version);
    }
  });
  const auto snapshot = load();
  EXPECT_FALSE(snapshot.semanticState.calendarEnabled);
  EXPECT_TRUE(snapshot.semanticState.peopleEnabled);
  EXPECT_EQ(snapshot.semanticState.eraseEpoch, 4);
  EXPECT_EQ(snapshot.semanticState.retainedIdentitySignalVersions,
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(snapshot.retention, RetentionPolicy::ninetyDays);
}

TEST_F(YouProfileSourceSnapshotTest, DependenciesFeedTheirFields) {
  db.queue().write([](Connection& c) {
    snapshotFactRow("2024-03-11").save(c);
    c.run("INSERT INTO meta (key, value) VALUES ('calendarEnabled', '1')");
    c.runWith(
        "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, attendee_count, "
        "availability, self_organized, updated_at, is_all_day) "
        "VALUES ('trip', 'work', 'Trip', '[]', ?, ?, '2024-03-12', 1, 'busy', 0, 0, 1)",
        *dayStartMs("2024-03-12", Calendar::utc()), *dayStartMs("2024-03-15", Calendar::utc()));
  });
  std::vector<YouProfileFact> gapFacts;
  dependencies.recordingGaps = [&](const std::vector<YouProfileFact>& facts) {
    gapFacts = facts;
    return std::vector<YouProfileRecordingGap>{{{"2024-03-12", "2024-03-14"}, 3}};
  };
  YouProfileClaimHistoryRow row;
  row.claimID = "focus.timeInFocus";
  dependencies.loadClaimHistory = [&](Connection&) { return std::vector<YouProfileClaimHistoryRow>{row}; };
  YouProfileToolChange change;
  change.key = "app:code";
  dependencies.buildToolChanges = [&](const auto&, const auto&, const auto&, std::string_view,
                                      const Calendar&) { return std::vector<YouProfileToolChange>{change}; };
  const auto snapshot = load();
  ASSERT_EQ(gapFacts.size(), 1u);
  EXPECT_EQ(snapshot.recordingGapContext,
            (std::vector<YouProfileRecordingGapContext>{{{"2024-03-12", "2024-03-14"}, {"Trip"}}}));
  EXPECT_EQ(snapshot.claimHistory, std::vector<YouProfileClaimHistoryRow>{row});
  EXPECT_EQ(snapshot.toolChanges, std::vector<YouProfileToolChange>{change});
}

TEST_F(YouProfileSourceSnapshotTest, AFailingPartFailsTheWholeLoad) {
  db.queue().write([](Connection& c) { c.execute("DROP TABLE hold_attainment"); });
  EXPECT_THROW(load(), SqlError);
}

}  // namespace
}  // namespace orlune
