#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "database/sql/sql_error.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "profile/daily_facts/you_profile_summary_json.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

namespace YPA = YouProfileAnalytics;

constexpr std::int64_t kRowHour = 3'600'000;

YPA::Result coveredResult() {
  YPA::DayInput input;
  input.schedule = {{9 * kRowHour, 17 * kRowHour}};
  input.meetings = {{10 * kRowHour, 11 * kRowHour}};
  YPA::Activity a;
  a.interval = {9 * kRowHour, 10 * kRowHour};
  a.browserSiteKey = "a.example";
  a.flowKind = YPA::FlowKind::consuming;
  input.activities = {a};
  input.windowStart = 0;
  input.windowEnd = 24 * kRowHour;
  return YPA::analyzeDay(input);
}

class YouProfileDayFactRowTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  std::optional<YouProfileDayFactRow> roundTrip(const YouProfileDayFactRow& row) {
    return db.queue().write([&](Connection& c) {
      row.save(c);
      return YouProfileDayFactRow::fetch(row.day, c);
    });
  }
};

TEST_F(YouProfileDayFactRowTest, SummariesAreStoredWithSortedKeysAndNoWhiteSpace) {
  const auto row = YouProfileDayFactRow::fromResult("2025-06-02", coveredResult(), 1'000, 3, false, false);
  EXPECT_EQ(row.workModesJSON, R"({"intakeMs":3600000,"meetingsMs":0,"messagingMs":0,"outputMs":0})");
  EXPECT_EQ(row.streamSupportJSON, R"({"distinctCount":0,"longestSustainedMs":3600000,"sustainedCount":1})");
  EXPECT_EQ(row.meetingRecoveryJSON,
            R"({"censoredCount":1,"eligibleCount":1,"recoveredCount":0,"totalRecoveryMs":0})");
  EXPECT_EQ(row.browserFragmentationJSON,
            R"({"meetingBounded":{"activeMs":0,"siteSwitchCount":0},)"
            R"("otherFree":{"activeMs":3600000,"medianDwellMs":3600000,"siteSwitchCount":0},)"
            R"("overall":{"activeMs":3600000,"medianDwellMs":3600000,"siteSwitchCount":0}})");
  EXPECT_EQ(row.researchCreationJSON, R"({"creationToResearchCount":0,"researchToCreationCount":0})");
  EXPECT_EQ(
      row.offScheduleJSON,
      R"({"afterOccurrenceCount":0,"afterScheduleMs":0,"beforeOccurrenceCount":0,"beforeScheduleMs":0})");
  EXPECT_EQ(row.meetingPlacementJSON.find(' '), std::string::npos);
  EXPECT_TRUE(row.meetingPlacementJSON.starts_with(
      R"({"count":1,"durationMs":3600000,"millisecondsByHalfHour":[0,)"));
  EXPECT_EQ(row.coverageState, "covered");

  // Each summary decodes back to itself.
  const auto result = coveredResult();
  EXPECT_EQ(YPA::decodeModeSummary(*row.workModesJSON), *result.workModes);
  EXPECT_EQ(YPA::decodeStreamSummary(*row.streamSupportJSON), *result.streamSupport);
  EXPECT_EQ(YPA::decodeFocusSummary(*row.focusSupportJSON), *result.focusSupport);
  EXPECT_EQ(YPA::decodeMeetingPlacementSummary(row.meetingPlacementJSON), result.meetingPlacement);
  EXPECT_EQ(YPA::decodeRecoverySummary(row.ordinaryRecoveryJSON), result.ordinaryRecovery);
  EXPECT_EQ(YPA::decodeBrowserFragmentationSummary(row.browserFragmentationJSON),
            result.browserFragmentation);
  EXPECT_EQ(YPA::decodeResearchCreationSummary(row.researchCreationJSON), result.researchCreation);
  EXPECT_EQ(YPA::decodeOffScheduleSummary(*row.offScheduleJSON), *result.offSchedule);
}

TEST(YouProfileSummaryJson, DecodingIsStrict) {
  const std::vector<std::string> refused{
      "{}",
      "",
      "[]",
      R"({"meetingsMs":0,"messagingMs":0,"outputMs":0})",
      R"({"meetingsMs":0.5,"messagingMs":0,"outputMs":0,"intakeMs":0})",
      R"({"meetingsMs":true,"messagingMs":0,"outputMs":0,"intakeMs":0})",
      R"({"meetingsMs":18446744073709551615,"messagingMs":0,"outputMs":0,"intakeMs":0})",
  };
  for (const auto& text : refused) {
    EXPECT_THROW(YPA::decodeModeSummary(text), YPA::SummaryDecodingError) << text;
  }
  EXPECT_THROW(YPA::decodeFocusSummary(R"({"millisecondsByHalfHour":[1,2]})"), YPA::SummaryDecodingError);
  // The median may be missing; the other arm keys may not.
  const std::string arm = R"({"activeMs":1,"siteSwitchCount":0})";
  EXPECT_EQ(YPA::decodeBrowserFragmentationSummary(R"({"overall":)" + arm + R"(,"meetingBounded":)" + arm +
                                                   R"(,"otherFree":)" + arm + "}")
                .overall,
            (YPA::BrowserFragmentationArmSummary{1, 0, std::nullopt}));
  EXPECT_THROW(
      YPA::decodeBrowserFragmentationSummary(R"({"overall":)" + arm + R"(,"otherFree":)" + arm + "}"),
      YPA::SummaryDecodingError);
}

TEST_F(YouProfileDayFactRowTest, OptionalSummariesAreNullAndTheRestNeverAre) {
  YPA::DayInput unavailable;
  unavailable.available = false;
  const auto row = YouProfileDayFactRow::fromResult("2025-06-03", YPA::analyzeDay(unavailable), 5,
                                                    std::nullopt, true, true);
  EXPECT_EQ(roundTrip(row), row);
  const auto nullColumns = db.count(
      "SELECT (schedule_revision IS NULL) + (expected_ms IS NULL) + (covered_ms IS NULL) + (meeting_free_ms "
      "IS NULL) "
      "+ (active_meeting_free_ms IS NULL) + (recorded_ms IS NULL) + (active_recorded_ms IS NULL) + "
      "(work_modes_json IS NULL) + (stream_support_json IS NULL) + (focus_support_json IS NULL) + "
      "(off_schedule_json IS NULL) FROM you_profile_day_facts WHERE day = '2025-06-03'");
  EXPECT_EQ(nullColumns, 11);
  EXPECT_EQ(
      db.count("SELECT COUNT(*) FROM you_profile_day_facts WHERE day = '2025-06-03' AND "
               "meeting_placement_json <> '{}' AND meeting_recovery_json <> '{}' AND ordinary_recovery_json "
               "<> '{}' AND browser_fragmentation_json <> '{}' AND research_creation_json <> '{}' AND "
               "civil_time_discontinuity = 1 AND zone_assumed = 1"),
      1);

  // A row reset to '{}' keeps the text, not NULL, and reads back equal.
  YouProfileDayFactRow reset = row;
  reset.day = "2025-06-04";
  reset.meetingPlacementJSON = reset.meetingRecoveryJSON = reset.ordinaryRecoveryJSON =
      reset.browserFragmentationJSON = reset.researchCreationJSON = "{}";
  EXPECT_EQ(roundTrip(reset), reset);
  EXPECT_EQ(db.text("SELECT meeting_placement_json FROM you_profile_day_facts WHERE day = '2025-06-04'"),
            "{}");

  // Saving again replaces the row; finalizedTs alone makes rows differ.
  YouProfileDayFactRow later = row;
  later.finalizedTs = 6;
  EXPECT_NE(later, row);
  EXPECT_EQ(roundTrip(later), later);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_day_facts"), 2);
}

TEST_F(YouProfileDayFactRowTest, RowsBreakingTheTableChecksAreRefused) {
  const auto good = YouProfileDayFactRow::fromResult("2025-06-02", coveredResult(), 1'000, 3, false, false);
  EXPECT_EQ(roundTrip(good), good);
  struct Case {
    const char* name;
    std::function<void(YouProfileDayFactRow&)> breakIt;
  };
  const std::vector<Case> cases{
      {"covered above expected", [](auto& r) { r.coveredMs = *r.expectedMs + 1; }},
      {"meeting-free above covered", [](auto& r) { r.meetingFreeMs = *r.coveredMs + 1; }},
      {"active above meeting-free", [](auto& r) { r.activeMeetingFreeMs = *r.meetingFreeMs + 1; }},
      {"negative expected", [](auto& r) { r.expectedMs = -1; }},
      {"unknown state", [](auto& r) { r.coverageState = "mostly"; }},
      {"derivation version 0", [](auto& r) { r.derivationVersion = 0; }},
      {"negative finalized time", [](auto& r) { r.finalizedTs = -1; }},
      {"negative revision", [](auto& r) { r.scheduleRevision = -1; }},
  };
  for (const auto& c : cases) {
    auto bad = good;
    bad.day = "2025-07-01";
    c.breakIt(bad);
    EXPECT_THROW(roundTrip(bad), SqlError) << c.name;
  }
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_day_facts"), 1);
}

}  // namespace
}  // namespace orlune
