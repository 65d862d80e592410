#include "profile/source/you_profile_fact_loader.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "database/sql/connection.h"
#include "database/sql/sql_error.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "profile/daily_facts/you_profile_summary_json.h"
#include "profile/engine/you_profile_cohorts.h"
#include "profile/engine/you_profile_days.h"
#include "settings/working_schedule.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

namespace YPA = YouProfileAnalytics;

constexpr std::int64_t kLoaderRevision = 4;

std::string loaderDayKey(int index) {
  return *you_profile_engine::addingDays("2024-01-01", index, Calendar::utc());
}

std::string focusJsonOfSlots(int slots) {
  std::string list;
  for (int i = 0; i < slots; ++i) list += i == 0 ? "0" : ",0";
  return R"({"millisecondsByHalfHour":[)" + list + "]}";
}

YouProfileDayFactRow loaderRow(std::string day, std::int64_t revision = kLoaderRevision) {
  YPA::Result result;
  result.coverageState = YPA::CoverageState::covered;
  result.expectedMs = 28'800'000;
  result.coveredMs = 28'800'000;
  result.meetingFreeMs = 25'200'000;
  result.activeMeetingFreeMs = 18'000'000;
  result.recordedMs = 30'000'000;
  result.activeRecordedMs = 20'000'000;
  result.workModes = YPA::ModeSummary{3'600'000, 1'800'000, 9'000'000, 5'400'000};
  result.streamSupport = YPA::StreamSummary{3, 2, 5'400'000};
  YPA::FocusSummary focus;
  focus.millisecondsByHalfHour[20] = 1'800'000;
  result.focusSupport = focus;
  result.meetingPlacement.count = 1;
  result.meetingPlacement.durationMs = 3'600'000;
  result.meetingRecovery = {1, 1, 0, 600'000};
  result.browserFragmentation.otherFree = {600'000, 4, 120'000};
  result.researchCreation = {2, 1};
  result.offSchedule = YPA::OffScheduleSummary{600'000, 0, 1, 0};
  return YouProfileDayFactRow::fromResult(std::move(day), result, 1'000, revision, false, false);
}

class YouProfileFactLoaderTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  void save(const std::vector<YouProfileDayFactRow>& rows) {
    db.queue().write([&](Connection& c) {
      for (const auto& row : rows) row.save(c);
    });
  }
  YouProfileFactQueryResult load(std::string_view beforeDay,
                                 std::optional<std::int64_t> revision = kLoaderRevision) {
    return db.queue().read([&](Connection& c) { return loadYouProfileFacts(c, beforeDay, revision); });
  }
};

std::vector<std::string> loadedDays(const std::vector<YouProfileFact>& facts) {
  std::vector<std::string> out;
  for (const auto& fact : facts) out.push_back(fact.day);
  return out;
}

TEST_F(YouProfileFactLoaderTest, NoRowsBeforeTheDayIsEmpty) {
  save({loaderRow("2024-05-02")});
  const auto result = load("2024-05-02");  // the day itself is not before it
  EXPECT_EQ(result, YouProfileFactQueryResult{});
  EXPECT_EQ(result.state, YouProfileFactQueryState::empty);
}

TEST_F(YouProfileFactLoaderTest, RowDecodesIntoEveryField) {
  const auto row = loaderRow("2024-05-02");
  save({row});
  const auto result = load("2024-05-03");
  ASSERT_EQ(result.facts.size(), 1u);
  const auto& fact = result.facts[0];
  EXPECT_EQ(fact.day, "2024-05-02");
  EXPECT_EQ(fact.derivationVersion, 7);
  EXPECT_EQ(fact.scheduleRevision, kLoaderRevision);
  EXPECT_EQ(fact.coverageState, YPA::CoverageState::covered);
  EXPECT_EQ(fact.recordedMs, 30'000'000);
  EXPECT_EQ(fact.workModes, (YPA::ModeSummary{3'600'000, 1'800'000, 9'000'000, 5'400'000}));
  EXPECT_EQ(fact.streamSupport, (YPA::StreamSummary{3, 2, 5'400'000}));
  ASSERT_TRUE(fact.focusSupport);
  EXPECT_EQ(fact.focusSupport->millisecondsByHalfHour[20], 1'800'000);
  EXPECT_EQ(fact.meetingRecovery.totalRecoveryMs, 600'000);
  EXPECT_EQ(fact.browserFragmentation.otherFree.medianDwellMs, 120'000);
  EXPECT_EQ(fact.researchCreation.researchToCreationCount, 2);
  EXPECT_EQ(fact.offSchedule->beforeScheduleMs, 600'000);
  EXPECT_EQ(result.history, result.facts);
  EXPECT_EQ(result.state, YouProfileFactQueryState::complete);
  EXPECT_EQ(decodeYouProfileFact(row), fact);
}

TEST_F(YouProfileFactLoaderTest, RowsOfAnotherVersionOrRevisionAreIncompatible) {
  auto oldVersion = loaderRow("2024-05-01");
  oldVersion.derivationVersion = 6;
  save({oldVersion, loaderRow("2024-05-02", 3), loaderRow("2024-05-03", 3)});
  const auto result = load("2024-06-01");
  EXPECT_TRUE(result.facts.empty());
  EXPECT_TRUE(result.history.empty());
  EXPECT_EQ(result.incompatibleRowCount, 3);
  EXPECT_EQ(result.invalidRowCount, 0);
  EXPECT_EQ(result.state, YouProfileFactQueryState::allUnavailable);

  // Without a revision nothing is compatible, however the rows were stored.
  const auto withoutRevision = load("2024-06-01", std::nullopt);
  EXPECT_TRUE(withoutRevision.history.empty());
  EXPECT_EQ(withoutRevision.incompatibleRowCount, 3);
  EXPECT_EQ(withoutRevision.state, YouProfileFactQueryState::allUnavailable);
}

TEST_F(YouProfileFactLoaderTest, CompatibleRowsBesideIncompatibleOnesAreMixed) {
  save({loaderRow("2024-05-01", 3), loaderRow("2024-05-02"), loaderRow("2024-05-03")});
  const auto result = load("2024-06-01");
  EXPECT_EQ(loadedDays(result.facts), (std::vector<std::string>{"2024-05-02", "2024-05-03"}));
  EXPECT_EQ(result.incompatibleRowCount, 1);
  EXPECT_EQ(result.state, YouProfileFactQueryState::mixed);
}

TEST_F(YouProfileFactLoaderTest, UndecodableRowsAreSkippedAndCounted) {
  struct Damage {
    const char* name;
    std::function<void(YouProfileDayFactRow&)> apply;
    bool valid;
  };
  const std::vector<Damage> damages = {
      {"recovery not JSON", [](auto& r) { r.meetingRecoveryJSON = "not json"; }, false},
      {"placement reset", [](auto& r) { r.meetingPlacementJSON = "{}"; }, false},
      {"browser arm missing", [](auto& r) { r.browserFragmentationJSON = R"({"overall":{}})"; }, false},
      {"research fraction",
       [](auto& r) {
         r.researchCreationJSON = R"({"creationToResearchCount":1.5,"researchToCreationCount":1})";
       },
       false},
      {"focus of 47 slots", [](auto& r) { r.focusSupportJSON = focusJsonOfSlots(47); }, false},
      {"focus of 49 slots", [](auto& r) { r.focusSupportJSON = focusJsonOfSlots(49); }, false},
      {"focus of 48 slots", [](auto& r) { r.focusSupportJSON = focusJsonOfSlots(48); }, true},
      {"focus not JSON", [](auto& r) { r.focusSupportJSON = "half hours"; }, true},
      {"focus slots not integers",
       [](auto& r) { r.focusSupportJSON = R"({"millisecondsByHalfHour":["a"]})"; }, true},
      {"work modes not JSON", [](auto& r) { r.workModesJSON = "[1,2"; }, true},
      {"streams missing a key", [](auto& r) { r.streamSupportJSON = R"({"distinctCount":1})"; }, true},
      {"off schedule wrong shape", [](auto& r) { r.offScheduleJSON = "[]"; }, true},
  };
  for (const auto& damage : damages) {
    auto row = loaderRow("2024-05-02");
    damage.apply(row);
    const auto fact = decodeYouProfileFact(row);
    EXPECT_EQ(fact.has_value(), damage.valid) << damage.name;
  }

  auto wrongLength = loaderRow("2024-05-02");
  wrongLength.focusSupportJSON = focusJsonOfSlots(47);
  auto notJson = loaderRow("2024-05-03");
  notJson.focusSupportJSON = "half hours";
  notJson.workModesJSON = "{";
  save({loaderRow("2024-05-01"), wrongLength, notJson});
  const auto result = load("2024-06-01");
  EXPECT_EQ(loadedDays(result.facts), (std::vector<std::string>{"2024-05-01", "2024-05-03"}));
  EXPECT_EQ(result.history, result.facts);
  EXPECT_EQ(result.invalidRowCount, 1);
  EXPECT_EQ(result.incompatibleRowCount, 0);
  EXPECT_EQ(result.state, YouProfileFactQueryState::mixed);
  EXPECT_FALSE(result.facts[1].focusSupport);
  EXPECT_FALSE(result.facts[1].workModes);
}

TEST_F(YouProfileFactLoaderTest, UnknownCoverageStateIsInvalid) {
  auto row = loaderRow("2024-05-02");
  row.coverageState = "no coverage";
  EXPECT_FALSE(decodeYouProfileFact(row));
  row.coverageState = "no_coverage";
  ASSERT_TRUE(decodeYouProfileFact(row));
  EXPECT_EQ(decodeYouProfileFact(row)->coverageState, YPA::CoverageState::noCoverage);
}

TEST_F(YouProfileFactLoaderTest, ColumnOfTheWrongTypeMakesTheRowInvalid) {
  save({loaderRow("2024-05-01"), loaderRow("2024-05-02")});
  // SQLite keeps text that does not look like a number as text, even in an
  // INTEGER column.
  db.execute("UPDATE you_profile_day_facts SET recorded_ms = 'lots' WHERE day = '2024-05-02'");
  const auto result = load("2024-06-01");
  EXPECT_EQ(loadedDays(result.facts), (std::vector<std::string>{"2024-05-01"}));
  EXPECT_EQ(result.invalidRowCount, 1);
  EXPECT_EQ(result.state, YouProfileFactQueryState::mixed);
}

TEST_F(YouProfileFactLoaderTest, FourHundredRowsKeepTheNewest371AsFacts) {
  std::vector<YouProfileDayFactRow> rows;
  for (int i = 0; i < 400; ++i) rows.push_back(loaderRow(loaderDayKey(i)));
  // Positions count from the newest: day 28 is position 371, day 0 position 399.
  rows[28].meetingRecoveryJSON = "broken";
  rows[0].meetingRecoveryJSON = "broken";
  save(rows);
  const auto result = load("2030-01-01");
  ASSERT_EQ(result.facts.size(), 371u);
  EXPECT_EQ(result.facts.front().day, loaderDayKey(29));
  EXPECT_EQ(result.facts.back().day, loaderDayKey(399));
  EXPECT_TRUE(std::is_sorted(result.facts.begin(), result.facts.end(),
                             [](const auto& a, const auto& b) { return a.day < b.day; }));
  EXPECT_EQ(result.history.size(), 398u);
  EXPECT_EQ(result.history.front().day, loaderDayKey(1));
  EXPECT_EQ(result.invalidRowCount, 0);
  EXPECT_EQ(result.state, YouProfileFactQueryState::complete);

  // One bad row inside the newest 371 positions is counted and leaves a gap.
  db.execute("UPDATE you_profile_day_facts SET research_creation_json = '{}' WHERE day = '" +
             loaderDayKey(399) + "'");
  const auto damaged = load("2030-01-01");
  EXPECT_EQ(damaged.facts.size(), 370u);
  EXPECT_EQ(damaged.invalidRowCount, 1);
  EXPECT_EQ(damaged.state, YouProfileFactQueryState::mixed);
}

TEST_F(YouProfileFactLoaderTest, FailingStatementFailsTheLoad) {
  save({loaderRow("2024-05-01")});
  db.queue().read([&](Connection& c) {
    c.failStatementAfter(3, 11 /* SQLITE_CORRUPT */);
    EXPECT_THROW(loadYouProfileFacts(c, "2024-06-01", kLoaderRevision), SqlError);
    c.clearInjectedFailure();
  });
}

TEST_F(YouProfileFactLoaderTest, LoadedFactsFeedTheCohorts) {
  // Five weeks of weekdays from Monday 2024-01-01, one row of another
  // revision among them, loaded on Monday 2024-02-05.
  std::vector<YouProfileDayFactRow> rows;
  for (int index = 0; index < 35; ++index) {
    if (index % 7 < 5) rows.push_back(loaderRow(loaderDayKey(index), index == 8 ? 3 : kLoaderRevision));
  }
  save(rows);
  const auto loaded = load("2024-02-05");
  EXPECT_EQ(loaded.facts.size(), 24u);
  EXPECT_EQ(loaded.incompatibleRowCount, 1);
  const auto cohorts = YouProfileCohorts::make(loaded.facts, WorkingSchedule::defaultSchedule(),
                                               kLoaderRevision, "2024-02-05", Calendar::utc());
  ASSERT_EQ(cohorts.completedWeeks.size(), 5u);
  EXPECT_EQ(cohorts.completedWeeks[1].facts.size(), 4u);
  EXPECT_EQ(cohorts.recentRange, (PeriodRange{"2024-01-22", "2024-02-04"}));
  EXPECT_EQ(cohorts.recent.state, YouProfileEvidenceState::supported);
  ASSERT_TRUE(cohorts.evidenceSplit);
  EXPECT_EQ(cohorts.evidenceSplit->discovery.size(), 9u);
  EXPECT_EQ(cohorts.evidenceSplit->confirmation.size(), 15u);
  ASSERT_TRUE(cohorts.typical);
  EXPECT_EQ(cohorts.typical->eligibleWeeks, 3);
  // Every day stores 7 h meeting-free over 8 h covered: 7 h per standard day.
  EXPECT_EQ(cohorts.typical->perWorkday.meetingFreeMs, 25'200'000);
  EXPECT_EQ(cohorts.readiness, (YouProfileReadiness{4, 20, 5, 24}));
}

YouProfileFact stateFact(YPA::CoverageState coverage, std::optional<std::int64_t> expectedMs = 28'800'000,
                         std::optional<std::int64_t> recordedMs = 3'600'000,
                         std::optional<std::int64_t> activeRecordedMs = 1'000,
                         std::optional<std::int64_t> activeMeetingFreeMs = 1'000) {
  YouProfileFact fact;
  fact.derivationVersion = 7;
  fact.coverageState = coverage;
  fact.expectedMs = expectedMs;
  fact.recordedMs = recordedMs;
  fact.activeRecordedMs = activeRecordedMs;
  fact.activeMeetingFreeMs = activeMeetingFreeMs;
  return fact;
}

TEST(YouProfileFactQueryStateRulesTest, StateTable) {
  using enum YouProfileFactQueryState;
  using C = YPA::CoverageState;
  const auto covered = stateFact(C::covered);
  const auto idle = stateFact(C::covered, 28'800'000, 3'600'000, 0, 0);
  const auto unscheduled = stateFact(C::unavailable, std::nullopt);
  const auto zeroExpected = stateFact(C::covered, 0);
  const auto unavailable = stateFact(C::unavailable);
  const auto discontinuous = stateFact(C::civilTimeDiscontinuity);
  const auto uncovered = stateFact(C::noCoverage, 28'800'000, std::nullopt);
  const auto uncoveredZero = stateFact(C::noCoverage, 28'800'000, 0);
  const auto uncoveredRecorded = stateFact(C::noCoverage, 28'800'000, 60'000);
  const auto partialDay = stateFact(C::partial);
  const auto unmeasured = stateFact(C::covered, 28'800'000, 3'600'000, std::nullopt, std::nullopt);
  const auto idleByMeetingFree = stateFact(C::covered, 28'800'000, 3'600'000, std::nullopt, 0);
  const auto activeButRecordedZero = stateFact(C::covered, 28'800'000, 3'600'000, 0, 5'000);
  struct StateCase {
    const char* name;
    std::vector<YouProfileFact> facts;
    std::int64_t total, incompatible, invalid;
    YouProfileFactQueryState expected;
  };
  const std::vector<StateCase> cases = {
      {"no rows", {}, 0, 0, 0, empty},
      {"rows but no facts", {}, 3, 3, 0, allUnavailable},
      {"incompatible rows", {covered}, 2, 1, 0, mixed},
      {"invalid rows", {covered}, 2, 0, 1, mixed},
      {"nothing scheduled", {unscheduled, zeroExpected}, 2, 0, 0, allUnavailable},
      {"all unavailable", {unavailable, discontinuous, unscheduled}, 3, 0, 0, allUnavailable},
      {"nothing recorded", {uncovered, uncoveredZero}, 2, 0, 0, noCoverage},
      {"one unavailable", {covered, unavailable}, 2, 0, 0, mixed},
      {"one uncovered", {covered, uncovered}, 2, 0, 0, mixed},
      {"uncovered but recorded", {uncoveredRecorded, uncoveredRecorded}, 2, 0, 0, partial},
      {"partial day", {covered, partialDay}, 2, 0, 0, partial},
      {"covered and active", {covered, idle}, 2, 0, 0, complete},
      {"covered and idle", {idle, idleByMeetingFree}, 2, 0, 0, noActivity},
      {"idle with an unmeasured day", {idle, unmeasured}, 2, 0, 0, complete},
      {"active recorded time decides", {activeButRecordedZero}, 1, 0, 0, noActivity},
      {"unscheduled days do not count", {idle, stateFact(C::covered, std::nullopt)}, 2, 0, 0, noActivity},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(youProfileFactQueryState(item.facts, item.total, item.incompatible, item.invalid),
              item.expected)
        << item.name;
  }
}

}  // namespace
}  // namespace orlune
