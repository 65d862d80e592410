#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "database/writes/egress_log_write.h"
#include "database/writes/you_engagement_event_write.h"
#include "test_database.h"

namespace orlune::testing {
namespace {

void logRequests(TestDatabase& db, int count, std::int64_t firstTs) {
  db.queue().write([&](Connection& c) {
    for (int i = 0; i < count; ++i) insertEgressLogEntry(c, firstTs + i, "favicon", "example.com", 10, 500);
  });
}

TEST(EgressLogWriteTest, KeepsTheNewestRowsByInsertionOrder) {
  TestDatabase db;
  logRequests(db, 500, 1'000);
  db.queue().write(
      [](Connection& c) { insertEgressLogEntry(c, 5'000, "siteMetadata, favicon", "a.example", 7, 500); });
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM egress_log"), 500);
  EXPECT_EQ(db.count("SELECT MIN(ts) FROM egress_log"), 1'001);
  EXPECT_EQ(
      db.text("SELECT purpose || ' ' || host || ' ' || bytes_received FROM egress_log ORDER BY id DESC"),
      "siteMetadata, favicon a.example 7");
  // A request stamped before every stored row (the clock was set back) is
  // still the newest entry: it stays, the oldest insertion goes.
  db.queue().write([](Connection& c) { insertEgressLogEntry(c, 5, "update", "b.example", 1, 500); });
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM egress_log WHERE ts = 5"), 1);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM egress_log WHERE ts = 1001"), 0);
  for (int keep : {0, -1}) {
    db.queue().write([&](Connection& c) { insertEgressLogEntry(c, 9, "update", "c.example", 1, keep); });
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM egress_log"), 0) << keep;
  }
}

TEST(EgressLogWriteTest, AFailedTrimUndoesTheInsert) {
  TestDatabase db;
  logRequests(db, 3, 1);
  const int failures = sweepInjectedFailures(db, {"egress_log"}, [&] {
    db.queue().write([](Connection& c) { insertEgressLogEntry(c, 9, "update", "x.example", 1, 2); });
  });
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM egress_log"), 2);
}

TEST(YouEngagementEventWriteTest, MapsEachCaseToItsColumns) {
  TestDatabase db;
  using E = YouEngagementEvent;
  const std::pair<E, const char*> cases[] = {
      {E{E::PageViewed{3, 4}}, "page_viewed|-|-|-|3|4"},
      {E{E::EvidenceViewed{YouClaimScope::bullet, std::nullopt, YouProfileClaimTier::recent}},
       "evidence_expanded|bullet|-|recent|-|-"},
      {E{E::EvidenceViewed{YouClaimScope::variant, YouProfileSectionID::collaborationAndMeetings,
                           YouProfileClaimTier::recurring}},
       "evidence_expanded|variant|collaborationAndMeetings|recurring|-|-"},
  };
  for (const auto& [event, columns] : cases) {
    db.execute("DELETE FROM you_engagement_events");
    EXPECT_EQ(insertYouEngagementEvent(db.queue(), event, 77, "2024-06-10"),
              YouEngagementWriteResult::recorded);
    EXPECT_EQ(
        db.text("SELECT kind || '|' || COALESCE(claim_scope, '-') || '|' || COALESCE(section, '-') || '|' || "
                "COALESCE(tier, '-') || '|' || COALESCE(recent_claims, '-') || '|' || "
                "COALESCE(recurring_claims, '-') FROM you_engagement_events WHERE ts = 77 AND day = "
                "'2024-06-10'"),
        columns);
  }
}

// The table's tier list lacks "record": such an expansion is reported as not
// stored instead of failing the You page with a constraint error.
TEST(YouEngagementEventWriteTest, RecordTierIsSkipped) {
  TestDatabase db;
  YouEngagementEvent event{
      YouEngagementEvent::EvidenceViewed{YouClaimScope::section, std::nullopt, YouProfileClaimTier::record}};
  EXPECT_EQ(insertYouEngagementEvent(db.queue(), event, 1, "2024-06-10"),
            YouEngagementWriteResult::skippedUnstorableTier);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_engagement_events"), 0);
}

}  // namespace
}  // namespace orlune::testing
