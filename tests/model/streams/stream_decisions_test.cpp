#include "model/streams/stream_decisions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "database/sql/connection.h"
#include "database/sql/sql_error.h"
#include "streams_test_database.h"

namespace orlune {
namespace {

using testing::StreamsTestDatabase;

class StreamDecisionsTest : public ::testing::Test {
 protected:
  StreamsTestDatabase db;
  std::int64_t stream = db.addStream("repo-orlune", "Orlune");

  std::string row() {
    return db
        .text(
            "SELECT name || '|' || named_by || '|' || COALESCE(designation, '-') || '|' || "
            "COALESCE(summary_override, '-') FROM streams WHERE id = " +
            std::to_string(stream))
        .value_or("");
  }
  std::string pins() {
    return db.text("SELECT group_concat(kind || payload, ';') FROM (SELECT * FROM pins ORDER BY id)")
        .value_or("");
  }
  std::string edits() {
    return db
        .text(
            "SELECT group_concat(kind || ':' || COALESCE(previous_value, '-') || '>' || "
            "COALESCE(next_value, '-'), ';') FROM (SELECT * FROM stream_edits ORDER BY id)")
        .value_or("");
  }
  template <class F>
  bool decide(F&& f) {
    return db.queue().write([&](Connection& c) { return f(c); });
  }
};

TEST_F(StreamDecisionsTest, RenameReplacesThePinAndLogsEveryRename) {
  EXPECT_TRUE(decide([&](Connection& c) { return StreamDecisions::rename(c, stream, "  Launch \n", 10); }));
  EXPECT_TRUE(decide([&](Connection& c) { return StreamDecisions::rename(c, stream, "Launch", 11); }));
  EXPECT_EQ(row(), "Launch|user|-|-");
  EXPECT_EQ(pins(), R"(rename{"name":"Launch"})");
  EXPECT_EQ(edits(), "rename:Orlune>Launch;rename:Launch>Launch");

  EXPECT_FALSE(decide([&](Connection& c) { return StreamDecisions::rename(c, stream, " \t\n", 12); }));
  EXPECT_FALSE(decide([&](Connection& c) { return StreamDecisions::rename(c, 999, "Ghost", 12); }));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM pins"), 1);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_edits"), 2);
}

TEST_F(StreamDecisionsTest, ANameThatIsNotUtf8IsRepairedNotStoredEmpty) {
  EXPECT_TRUE(decide([&](Connection& c) { return StreamDecisions::rename(c, stream, "Caf\xe9 plans", 10); }));
  EXPECT_EQ(row(), "Caf\xEF\xBF\xBD plans|user|-|-");
  EXPECT_EQ(pins(), "rename{\"name\":\"Caf\xEF\xBF\xBD plans\"}");
}

TEST_F(StreamDecisionsTest, SummaryLogsOnlyChanges) {
  EXPECT_TRUE(
      decide([&](Connection& c) { return StreamDecisions::setSummary(c, stream, " ", 10); }));  // never set
  EXPECT_TRUE(decide([&](Connection& c) { return StreamDecisions::setSummary(c, stream, "Ship v1", 11); }));
  EXPECT_TRUE(decide([&](Connection& c) { return StreamDecisions::setSummary(c, stream, "Ship v1 ", 12); }));
  EXPECT_EQ(pins(), R"(summary{"text":"Ship v1"})");
  EXPECT_TRUE(decide([&](Connection& c) { return StreamDecisions::setSummary(c, stream, "", 13); }));
  EXPECT_EQ(row(), "Orlune|auto|-|-");
  EXPECT_EQ(pins(), "");
  EXPECT_EQ(edits(), "summary:->Ship v1;summary:Ship v1>-");
  EXPECT_FALSE(decide([&](Connection& c) { return StreamDecisions::setSummary(c, 999, "x", 14); }));
}

TEST_F(StreamDecisionsTest, DesignationReplacesOrClearsWithoutAnEdit) {
  EXPECT_TRUE(decide(
      [&](Connection& c) { return StreamDecisions::setDesignation(c, stream, Designation::work, 1); }));
  EXPECT_TRUE(decide(
      [&](Connection& c) { return StreamDecisions::setDesignation(c, stream, Designation::personal, 2); }));
  EXPECT_EQ(row(), "Orlune|auto|personal|-");
  EXPECT_EQ(pins(), R"(designation{"designation":"personal"})");
  EXPECT_TRUE(
      decide([&](Connection& c) { return StreamDecisions::setDesignation(c, stream, std::nullopt, 3); }));
  EXPECT_EQ(row(), "Orlune|auto|-|-");
  EXPECT_EQ(pins(), "");
  EXPECT_EQ(edits(), "");
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM meta WHERE key LIKE 'streamLinker%'"), 0);
}

TEST_F(StreamDecisionsTest, AFailedRenameLeavesPinRowAndLogAsTheyWere) {
  ASSERT_TRUE(decide([&](Connection& c) { return StreamDecisions::rename(c, stream, "Launch", 10); }));
  int failures = 0;
  for (int n = 1; n < 30; ++n) {
    db.queue().failStatementAfter(n, SQLITE_IOERR);
    try {
      decide([&](Connection& c) { return StreamDecisions::rename(c, stream, "Second", 11); });
      db.queue().clearInjectedFailure();
      break;
    } catch (const SqlError&) {
      db.queue().clearInjectedFailure();
      ++failures;
      EXPECT_EQ(row(), "Launch|user|-|-") << n;
      EXPECT_EQ(pins(), R"(rename{"name":"Launch"})") << n;
      EXPECT_EQ(edits(), "rename:Orlune>Launch") << n;
    }
  }
  EXPECT_GE(failures, 4);
  EXPECT_EQ(edits(), "rename:Orlune>Launch;rename:Launch>Second");
}

}  // namespace
}  // namespace orlune
