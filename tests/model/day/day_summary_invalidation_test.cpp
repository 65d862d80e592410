#include "model/day/day_summary_invalidation.h"

#include <gtest/gtest.h>

#include "database/upkeep/derived_day_refresh.h"
#include "day_test_history.h"
#include "fake_stream_ownership.h"
#include "model/day/day_rollup_writer.h"

namespace orlune {
namespace {

using testing::dayTestAt;
using testing::FakeOwnership;
using testing::FakeStreamOwnershipReader;
using testing::MigratedTestDatabase;
using testing::RecordingDayFacts;

// The two invalidations side by side: the one the stream relink and the
// profile maintenance call leaves every summary; the finalisation's drops the
// summaries of its days.
class DaySummaryInvalidationTest : public ::testing::Test {
 protected:
  MigratedTestDatabase db;
  FakeStreamOwnershipReader streams;
  RecordingDayFacts dayFacts;
  OrluneDayRollupWriter rollups{streams, dayFacts};
  DerivedDayRefresh derivedDays{rollups, dayFacts};
  const std::vector<std::string> days{"2024-03-04", "2024-03-05", "2024-03-06"};

  void SetUp() override {
    for (const auto& day : days) {
      db.execute("INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) VALUES ('" +
                 day + "', 'past', 'template', '[]', 'final', 1)");
      db.execute(
          "INSERT INTO you_profile_day_facts (day, derivation_version, finalized_ts, coverage_state) "
          "VALUES ('" +
          day + "', 1, 0, 'covered')");
    }
  }
  std::int64_t finalSummaries() {
    return db.count("SELECT COUNT(*) FROM day_summaries WHERE signature = 'final'");
  }
};

TEST_F(DaySummaryInvalidationTest, TheRelinkFormLeavesEveryFinalSummary) {
  FakeOwnership ownership;
  db.queue().write([&](Connection& c) {
    derivedDays.invalidateDerivedDays(c, days, dayTestAt(5, 0), Calendar::utc(), &ownership);
    derivedDays.invalidateDerivedDays(c, days, dayTestAt(5, 0), Calendar::utc());
  });
  EXPECT_EQ(finalSummaries(), 3);
  EXPECT_EQ(dayFacts.days.size(), 6u);  // the facts were re-derived both times
}

TEST_F(DaySummaryInvalidationTest, TheFinalisationFormDropsOnlyItsDaysSummariesAndReDerivesTheirFacts) {
  db.queue().write([&](Connection& c) {
    invalidateDerivedDaysAndSummaries(c, {"2024-03-05", "2024-03-05"}, dayTestAt(5, 0), Calendar::utc(),
                                      derivedDays);
  });
  EXPECT_EQ(finalSummaries(), 2);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM day_summaries WHERE day = '2024-03-05'"), 0);
  EXPECT_EQ(dayFacts.days, std::vector<std::string>{"2024-03-05"});
}

TEST_F(DaySummaryInvalidationTest, AFailureRollsTheDeletionsBack) {
  const auto snapshot = [&] { return db.dump({"day_summaries", "you_profile_day_facts"}); };
  testing::sweepMigratedFailures(db.queue(), snapshot, [&] {
    db.queue().write([&](Connection& c) {
      invalidateDerivedDaysAndSummaries(c, days, dayTestAt(5, 0), Calendar::utc(), derivedDays);
    });
  });
  EXPECT_EQ(finalSummaries(), 0);
}

}  // namespace
}  // namespace orlune
