#include "profile/claims/you_profile_claim_history.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "profile/claims/you_profile_claim_templates.h"

namespace orlune {
namespace {

namespace History = YouProfileClaimHistory;
using HistoryRow = YouProfileClaimHistoryRow;
using HistoryRowState = YouProfileClaimHistoryRow::State;

YouProfileObservation historyClaim(const std::string& id, YouProfileObservationFinding::Payload payload,
                                   YouProfileClaimTenure tenure,
                                   YouProfileClaimTier tier = YouProfileClaimTier::recurring,
                                   YouProfileSectionID section = YouProfileSectionID::workingTime) {
  YouProfileObservation observation;
  observation.id = id;
  observation.section = section;
  observation.finding.payload = std::move(payload);
  observation.tier = tier;
  observation.tenure = std::move(tenure);
  return observation;
}

HistoryRow historyRow(const std::string& id, std::int64_t version, const std::string& family,
                      HistoryRowState state, const std::string& heldThrough, std::int64_t weeksHeld = 3,
                      YouProfileSectionID section = YouProfileSectionID::workingTime) {
  HistoryRow row;
  row.claimID = id;
  row.familyVersion = version;
  row.family = family;
  row.section = section;
  row.state = state;
  row.heldSince = "2024-01-02";
  row.heldThrough = heldThrough;
  row.firstWeek = "2024-01-01";
  row.lastWeek = "2024-04-29";
  row.weeksHeld = weeksHeld;
  row.claimTemplate = {"dayStart", {{"startMinute", "540"}}};
  return row;
}

const Calendar kHistoryUTC = Calendar::utc();

TEST(YouProfileClaimHistoryTest, NewRecurringClaimsOpenCurrentRows) {
  EXPECT_TRUE(History::reconcile({}, {}, std::string("2024-05-06"), kHistoryUTC).empty());

  const auto rows = History::reconcile(
      {},
      {historyClaim("workingTime.dayStart", YouProfileDayStart{555}, {"2024-03-06", "2024-05-10", 0}),
       historyClaim("focus.timeInFocus", YouProfileTimeInFocus{1}, {"2024-03-06", "2024-05-10", 4},
                    YouProfileClaimTier::recent)},
      std::string("2024-05-06"), kHistoryUTC);
  ASSERT_EQ(rows.size(), 1u);
  const auto& row = rows[0];
  EXPECT_EQ(row.claimID, "workingTime.dayStart");
  EXPECT_EQ(row.familyVersion, 1);
  EXPECT_EQ(row.family, "dayStart");
  EXPECT_EQ(row.state, HistoryRowState::current);
  EXPECT_EQ(row.heldSince, "2024-03-06");
  EXPECT_EQ(row.heldThrough, "2024-05-10");
  EXPECT_EQ(row.firstWeek, "2024-03-04");
  EXPECT_EQ(row.lastWeek, "2024-05-06");
  EXPECT_EQ(row.weeksHeld, 1);  // a tenure of 0 weeks still makes 1
  EXPECT_EQ(row.claimTemplate, (YouProfileClaimTemplate{"dayStart", {{"startMinute", "555"}}}));

  // A since that does not parse takes the latest week as its first week.
  const auto odd = History::reconcile(
      {}, {historyClaim("workingTime.dayStart", YouProfileDayStart{555}, {"someday", "2024-05-10", 2})},
      std::string("2024-05-06"), kHistoryUTC);
  EXPECT_EQ(odd[0].firstWeek, "2024-05-06");
}

TEST(YouProfileClaimHistoryTest, SeenRowsWidenAndUnseenRowsTurnEarlierOnceTheirWeekIsOver) {
  auto seen = historyRow("workingTime.dayStart", 1, "dayStart", HistoryRowState::earlier, "2024-04-30", 5);
  auto stale = historyRow("focus.timeInFocus", 1, "timeInFocus", HistoryRowState::current, "2024-04-30");
  stale.lastWeek = "2024-04-29";
  auto fresh = historyRow("meetings.time", 1, "meetingTime", HistoryRowState::current, "2024-05-10");
  fresh.lastWeek = "2024-05-06";
  const auto rows = History::reconcile(
      {seen, stale, fresh},
      {historyClaim("workingTime.dayStart", YouProfileDayStart{600}, {"2023-12-27", "2024-05-10", 3}),
       // A recent claim neither changes the history nor keeps its row current.
       historyClaim("focus.timeInFocus", YouProfileTimeInFocus{1}, {"2024-04-01", "2024-05-10", 4},
                    YouProfileClaimTier::recent)},
      std::string("2024-05-06"), kHistoryUTC);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].claimID, "focus.timeInFocus");
  EXPECT_EQ(rows[0].state, HistoryRowState::earlier);
  EXPECT_EQ(rows[1].claimID, "meetings.time");
  EXPECT_EQ(rows[1], fresh);  // its last week is the latest: stays current
  const auto& widened = rows[2];
  EXPECT_EQ(widened.state, HistoryRowState::current);
  EXPECT_EQ(widened.heldSince, "2023-12-27");
  EXPECT_EQ(widened.heldThrough, "2024-05-10");
  EXPECT_EQ(widened.firstWeek, "2023-12-25");
  EXPECT_EQ(widened.lastWeek, "2024-05-06");
  EXPECT_EQ(widened.weeksHeld, 5);  // keeps the larger
  EXPECT_EQ(widened.claimTemplate.values.at("startMinute"), "600");
}

TEST(YouProfileClaimHistoryTest, VersionBumpClosesTheOldRowAndOpensANewOne) {
  const auto old = historyRow("changing.activeTime.higher", 1, "weeklyChange", HistoryRowState::current,
                              "2024-04-30", 6, YouProfileSectionID::whatIsChanging);
  YouProfileWeeklyChange change;
  change.earlierPeriod = {"2024-03-04", "2024-03-31"};
  change.laterPeriod = {"2024-04-01", "2024-04-28"};
  const auto claim = historyClaim("changing.activeTime.higher", change, {"2024-01-01", "2024-04-28", 17},
                                  YouProfileClaimTier::recurring, YouProfileSectionID::whatIsChanging);
  const auto rows = History::reconcile({old}, {claim}, std::string("2024-05-06"), kHistoryUTC);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].familyVersion, 1);
  EXPECT_EQ(rows[0].state, HistoryRowState::closed);
  EXPECT_EQ(rows[1].familyVersion, 2);
  EXPECT_EQ(rows[1].state, HistoryRowState::current);
  EXPECT_EQ(rows[1].weeksHeld, 17);
  EXPECT_EQ(rows[1].claimTemplate.key, "weeklyChange.activeTime");

  // Without a latest week only the version check runs; an unknown family closes.
  auto unknown = historyRow("gone.claim", 1, "noSuchFamily", HistoryRowState::earlier, "2024-04-30");
  auto stale = historyRow("focus.timeInFocus", 1, "timeInFocus", HistoryRowState::current, "2024-04-30");
  const auto unchanged = History::reconcile({old, unknown, stale}, {claim}, std::nullopt, kHistoryUTC);
  ASSERT_EQ(unchanged.size(), 3u);
  EXPECT_EQ(unchanged[0].state, HistoryRowState::closed);
  EXPECT_EQ(unchanged[1], stale);
  EXPECT_EQ(unchanged[2].claimID, "gone.claim");
  EXPECT_EQ(unchanged[2].state, HistoryRowState::closed);

  // Duplicate stored keys: the last one wins.
  auto first = stale;
  first.weeksHeld = 9;
  const auto deduplicated = History::reconcile({first, stale}, {}, std::nullopt, kHistoryUTC);
  ASSERT_EQ(deduplicated.size(), 1u);
  EXPECT_EQ(deduplicated[0].weeksHeld, 3);
}

TEST(YouProfileClaimHistoryTest, EarlierClaimsAreTheLatestThreeThatNoLongerHold) {
  using S = HistoryRowState;
  using Id = YouProfileSectionID;
  const std::vector<HistoryRow> rows{
      historyRow("a", 1, "dayStart", S::earlier, "2024-03-01"),
      historyRow("b", 1, "dayStart", S::closed, "2024-04-01"),
      historyRow("c", 1, "dayStart", S::earlier, "2024-02-01"),
      historyRow("d", 1, "dayStart", S::earlier, "2024-05-01"),
      historyRow("e", 1, "dayStart", S::earlier, "2024-06-01", 1),  // held one week only
      historyRow("f", 1, "dayStart", S::closed, "2024-06-01"),      // current under version 2
      historyRow("f", 2, "dayStart", S::current, "2024-06-01"),
      historyRow("g", 1, "dayStart", S::earlier, "2024-06-01", 3, Id::focus),
      historyRow("dev", 1, "scheduleDeviation", S::closed, "2024-01-15", 3, Id::focus),
  };
  const auto earlier = History::earlierClaims(Id::workingTime, rows);
  ASSERT_EQ(earlier.size(), 3u);
  EXPECT_EQ(earlier[0].claimID, "d");
  EXPECT_EQ(earlier[1].claimID, "b");
  EXPECT_EQ(earlier[2].claimID, "a");

  // A schedule deviation counts under working time whatever its section.
  const std::vector<HistoryRow> deviation{rows.back(), rows[7]};
  const auto working = History::earlierClaims(Id::workingTime, deviation);
  ASSERT_EQ(working.size(), 1u);
  EXPECT_EQ(working[0].claimID, "dev");
  const auto focus = History::earlierClaims(Id::focus, deviation);
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_EQ(focus[0].claimID, "g");

  // Two rows of one claim: the later held, or on a tie the higher version.
  const auto twice =
      History::earlierClaims(Id::workingTime, {historyRow("x", 1, "dayStart", S::closed, "2024-03-01"),
                                               historyRow("x", 2, "dayStart", S::earlier, "2024-03-01"),
                                               historyRow("y", 1, "dayStart", S::closed, "2024-04-01"),
                                               historyRow("y", 2, "dayStart", S::earlier, "2024-03-01")});
  ASSERT_EQ(twice.size(), 2u);
  EXPECT_EQ(twice[0], historyRow("y", 1, "dayStart", S::closed, "2024-04-01"));
  EXPECT_EQ(twice[1], historyRow("x", 2, "dayStart", S::earlier, "2024-03-01"));
}

TEST(YouProfileClaimHistoryTest, StateTextsRoundTrip) {
  for (const auto state : {HistoryRowState::current, HistoryRowState::earlier, HistoryRowState::closed}) {
    EXPECT_EQ(youProfileClaimHistoryStateFromText(youProfileClaimHistoryStateText(state)), state);
  }
  EXPECT_FALSE(youProfileClaimHistoryStateFromText("Current").has_value());
}

}  // namespace
}  // namespace orlune
