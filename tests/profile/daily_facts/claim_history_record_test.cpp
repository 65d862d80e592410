#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "profile/daily_facts/you_profile_claim_history_record.h"
#include "settings/meta_store.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

YouProfileClaimHistoryRow claimHistoryRow(std::string claimID, std::int64_t familyVersion = 1,
                                          std::map<std::string, std::string> values = {{"hours", "7"}}) {
  YouProfileClaimHistoryRow row;
  row.claimID = std::move(claimID);
  row.familyVersion = familyVersion;
  row.family = "workingTime.start";
  row.section = YouProfileSectionID::collaborationAndMeetings;
  row.state = YouProfileClaimHistoryRow::State::earlier;
  row.heldSince = "2024-02-05";
  row.heldThrough = "2024-03-03";
  row.firstWeek = "2024-02-05";
  row.lastWeek = "2024-02-26";
  row.weeksHeld = 4;
  row.claimTemplate = {"workingTime.start.early", std::move(values)};
  return row;
}

class ClaimHistoryRecordTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;

  void save(const std::vector<YouProfileClaimHistoryRow>& rows) {
    db.queue().write([&](Connection& c) {
      for (const auto& row : rows) YouProfileClaimHistoryRecord::fromRow(row).save(c);
    });
  }
  std::vector<YouProfileClaimHistoryRow> load() {
    return db.queue().read([](Connection& c) { return loadYouProfileClaimHistory(c); });
  }
  std::int64_t refresh(const YouProfileClaimHistoryReconcile& reconcile) {
    return YouProfileClaimHistoryRecord::refresh("2024-03-06", Calendar::utc(), reconcile, db.queue());
  }
  std::string table() { return db.dump({"you_profile_claim_history"}, "claim_id, family_version"); }
};

TEST_F(ClaimHistoryRecordTest, ARowIsStoredWithItsTextsAndSortedTemplateValues) {
  const auto record = YouProfileClaimHistoryRecord::fromRow(
      claimHistoryRow("c1", 2, {{"zeta", "z"}, {"alpha", "a/b"}, {"Mid", "ü \"q\""}}));
  EXPECT_EQ(record.section, "collaborationAndMeetings");
  EXPECT_EQ(record.state, "earlier");
  EXPECT_EQ(record.templateKey, "workingTime.start.early");
  EXPECT_EQ(record.templateValues, R"({"Mid":"ü \"q\"","alpha":"a/b","zeta":"z"})");
  EXPECT_EQ(YouProfileClaimHistoryRecord::fromRow(claimHistoryRow("c1", 2, {})).templateValues, "{}");

  // Every state and section comes back as it went in.
  std::vector<YouProfileClaimHistoryRow> rows;
  for (const auto section : kAllYouProfileSectionIDs) {
    auto row = claimHistoryRow("s" + std::to_string(rows.size()), 1, {{"b", "2"}, {"a", "1"}});
    row.section = section;
    row.state = static_cast<YouProfileClaimHistoryRow::State>(rows.size() % 3);
    rows.push_back(row);
  }
  save(rows);
  auto loaded = load();
  std::sort(loaded.begin(), loaded.end(), [](const auto& a, const auto& b) { return a.claimID < b.claimID; });
  EXPECT_EQ(loaded, rows);
}

TEST_F(ClaimHistoryRecordTest, TemplateTextThatIsNotUtf8CannotBeEncoded) {
  for (const auto& values :
       std::vector<std::map<std::string, std::string>>{{{"k", "\xff"}}, {{"\xc3", "v"}}}) {
    try {
      YouProfileClaimHistoryRecord::fromRow(claimHistoryRow("c1", 1, values));
      ADD_FAILURE();
    } catch (const YouProfileClaimHistoryFailure& failure) {
      EXPECT_EQ(failure.error(), YouProfileClaimHistoryError::templateValuesNotEncodable);
    }
  }
}

TEST_F(ClaimHistoryRecordTest, SavingUpdatesByClaimAndFamilyVersionAndInsertsOtherwise) {
  save({claimHistoryRow("c1"), claimHistoryRow("c2")});
  auto changed = claimHistoryRow("c1", 1, {{"hours", "8"}});
  changed.state = YouProfileClaimHistoryRow::State::closed;
  save({changed, claimHistoryRow("c1", 2)});
  auto loaded = load();
  std::sort(loaded.begin(), loaded.end(), [](const auto& a, const auto& b) {
    return std::tie(a.claimID, a.familyVersion) < std::tie(b.claimID, b.familyVersion);
  });
  EXPECT_EQ(loaded, (std::vector{changed, claimHistoryRow("c1", 2), claimHistoryRow("c2")}));
}

TEST_F(ClaimHistoryRecordTest, RecordsThatDoNotMapBackAreSkippedAndKept) {
  save({claimHistoryRow("good")});
  const std::string insert =
      "INSERT INTO you_profile_claim_history VALUES (?, 1, 'f', ?, 'current', 'a', 'b', 'c', 'd', 1, 'k', ?)";
  db.queue().write([&](Connection& c) {
    c.run(insert, sqlArguments("notAnObject", "focus", "[\"x\"]"));
    c.run(insert, sqlArguments("notJSON", "focus", "{"));
    c.run(insert, sqlArguments("numberValue", "focus", "{\"a\":1}"));
    c.run(insert, sqlArguments("unknownSection", "Focus", "{}"));
  });
  EXPECT_EQ(load(), std::vector{claimHistoryRow("good")});
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_claim_history"), 5);
  // A skipped record counts as absent: the reconciliation's row for it is saved.
  auto focus = claimHistoryRow("notAnObject");
  focus.section = YouProfileSectionID::focus;
  EXPECT_EQ(refresh([&](const auto&, const auto& stored) {
              auto rows = stored;
              rows.push_back(focus);
              return rows;
            }),
            1);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_claim_history"), 5);
  EXPECT_EQ(load().size(), 2u);
}

TEST_F(ClaimHistoryRecordTest, TheRefreshAnalysesTheStoredFactsUnderTheStoredSchedule) {
  db.execute(
      "INSERT INTO you_profile_day_facts (day, derivation_version, finalized_ts, schedule_revision, "
      "coverage_state) "
      "VALUES ('2024-03-01', 7, 1, 3, 'unavailable')");
  std::optional<YouProfileEngineInput> seen;
  std::vector<YouProfileClaimHistoryRow> seenStored;
  save({claimHistoryRow("c1")});
  EXPECT_EQ(
      refresh([&](const YouProfileEngineInput& input, const std::vector<YouProfileClaimHistoryRow>& stored) {
        seen = input;
        seenStored = stored;
        return stored;
      }),
      0);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->today, "2024-03-06");
  EXPECT_EQ(seen->scheduleRevision, 0);  // nothing stored: the default schedule
  EXPECT_EQ(seen->incompatibleRowCount, 1);
  EXPECT_TRUE(seen->facts.empty());
  EXPECT_TRUE(seen->chapterFacts.empty());
  EXPECT_TRUE(seen->streamsByWeek.empty());
  EXPECT_EQ(seenStored, std::vector{claimHistoryRow("c1")});
}

TEST_F(ClaimHistoryRecordTest, AnUnchangedReconciliationOpensNoWrite) {
  save({claimHistoryRow("c1"), claimHistoryRow("c2")});
  const auto before = table();
  // With writes refused, a refresh that tried to write would throw.
  db.queue().stopWritesBecauseCorrupt();
  EXPECT_EQ(refresh([](const auto&, const auto& stored) {
              return std::vector{stored[1], stored[0]};  // same rows, another order
            }),
            0);
  EXPECT_EQ(table(), before);
}

TEST_F(ClaimHistoryRecordTest, OnlyChangedRowsAreSavedAndNoStoredRowIsDeleted) {
  save({claimHistoryRow("kept"), claimHistoryRow("updated"), claimHistoryRow("dropped")});
  const auto updated = claimHistoryRow("updated", 1, {{"hours", "9"}});
  EXPECT_EQ(refresh([&](const auto&, const auto&) {
              return std::vector{claimHistoryRow("kept"), updated, claimHistoryRow("new", 3)};
            }),
            2);
  auto loaded = load();
  std::sort(loaded.begin(), loaded.end(), [](const auto& a, const auto& b) { return a.claimID < b.claimID; });
  EXPECT_EQ(loaded, (std::vector{claimHistoryRow("dropped"), claimHistoryRow("kept"),
                                 claimHistoryRow("new", 3), updated}));
}

TEST_F(ClaimHistoryRecordTest, AnEraseBetweenTheReadAndTheWriteWritesNothing) {
  save({claimHistoryRow("c1")});
  EXPECT_EQ(refresh([&](const auto&, const auto&) {
              // The user erases everything while the reconciliation runs.
              db.queue().write([](Connection& c) {
                c.run("DELETE FROM you_profile_claim_history");
                MetaStore::setValue(MetaStore::Key::youProfileEraseEpoch, "1", c);
              });
              return std::vector{claimHistoryRow("c1", 1, {{"hours", "8"}}), claimHistoryRow("c2")};
            }),
            0);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_claim_history"), 0);
}

TEST_F(ClaimHistoryRecordTest, AMissingTableLoadsNothing) {
  db.execute("DROP TABLE you_profile_claim_history");
  EXPECT_TRUE(load().empty());
}

}  // namespace
}  // namespace orlune
