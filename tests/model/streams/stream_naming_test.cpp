#include "model/streams/stream_naming.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "streams_test_database.h"

namespace orlune {
namespace {

using testing::StreamsTestDatabase;

TEST(StreamNamerText, TokensDropShortStopAndIntegerWords) {
  EXPECT_EQ(StreamNamer::tokens({"Quarterly report draft", "The 2024 notes by me", "Q-12345678901234567890"}),
            (std::vector<std::string>{"quarterly", "report", "draft", "12345678901234567890"}));
  EXPECT_EQ(StreamNamer::tokens({"Ärger über Straße"}),
            (std::vector<std::string>{"ärger", "über", "straße"}));
}

TEST(StreamNamerText, TopTokenNeedsAThirdOfTheMemberWordsBeyondTheBackground) {
  const std::vector<std::string> labels = {"Quarterly report draft", "Quarterly report by me",
                                           "Budget quarterly"};
  EXPECT_EQ(StreamNamer::topToken(labels, {}), "quarterly");  // 3/7
  EXPECT_NEAR(StreamNamer::tokenScore(2, 7, 0, 0), 0.2857, 1e-4);
  EXPECT_EQ(StreamNamer::topToken({"Report draft", "Report"}, {}), "report");
  // As common elsewhere as here: scores about zero.
  EXPECT_EQ(StreamNamer::topToken({"Budget budget"}, {{"Budget budget"}, {"budget"}}), std::nullopt);
  EXPECT_EQ(StreamNamer::topToken({}, {}), std::nullopt);
  EXPECT_EQ(StreamNamer::topToken({"2024 12"}, {}), std::nullopt);
  // Equal scores: the token that sorts last.
  EXPECT_EQ(StreamNamer::topToken({"alpha beta"}, {}), "beta");
}

TEST(StreamNamerText, DisplayFormTakesTheCommonestSpellingElseCapitalizes) {
  EXPECT_EQ(StreamNamer::displayForm(
                "quarterly", {"Quarterly report draft", "Quarterly report by me", "Budget quarterly"}),
            "Quarterly");
  EXPECT_EQ(StreamNamer::displayForm("ledger", {"LEDGER", "Ledger"}), "LEDGER");  // tie: sorts first
  EXPECT_EQ(StreamNamer::displayForm("ärger", {"nothing here"}), "Ärger");
}

TEST(StreamNamerText, CompositeCases) {
  EXPECT_EQ(StreamNamer::composite(std::nullopt, std::nullopt), "Untitled stream");
  EXPECT_EQ(StreamNamer::composite("Code", std::nullopt), "Code");
  EXPECT_EQ(StreamNamer::composite(std::nullopt, "GitHub"), "GitHub");
  EXPECT_EQ(StreamNamer::composite("Slack", "slack"), "Slack");
  EXPECT_EQ(StreamNamer::composite("Code", "GitHub"), "Code \u00B7 GitHub");
}

TEST(StreamNamerText, AnchorNameNeedsAMatchingProjectRoot) {
  EXPECT_EQ(StreamNamer::anchorName("ledger", {{"a", std::nullopt}, {"b", "work/ledger"}}), "work/ledger");
  EXPECT_EQ(StreamNamer::anchorName("codex", {{"a", ".codex"}}), "Codex");
  EXPECT_EQ(StreamNamer::anchorName("repo-4-acme-ledger", {{"a", "Ledger"}}), "Ledger");
  EXPECT_EQ(StreamNamer::anchorName("ledger", {{"a", "work/other"}}), std::nullopt);
  EXPECT_EQ(StreamNamer::anchorName("ledger", {{"a", std::nullopt}}), std::nullopt);
}

class StreamNamingTest : public ::testing::Test {
 protected:
  std::int64_t addThing(const std::string& label, std::optional<std::string> projectRoot = std::nullopt) {
    return db.queue().write([&](Connection& c) {
      c.runWith("INSERT INTO things (identity_key, label, kind, project_root) VALUES (?, ?, 'document', ?)",
                "doc:" + std::to_string(++things_), label, projectRoot);
      return c.lastInsertRowId();
    });
  }
  void member(std::int64_t stream, std::int64_t thing) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (?, ?, "
          "'anchor', 0)",
          stream, thing);
    });
  }
  void block(std::int64_t thing, std::int64_t ms, const std::string& app, std::optional<std::string> site) {
    const std::int64_t id = db.addBlock(start_, start_ + ms, app, "b." + app, site);
    start_ += ms + 1000;
    db.execute("UPDATE blocks SET thing_id = " + std::to_string(thing) + " WHERE id = " + std::to_string(id));
  }
  std::string nameOf(std::int64_t stream) {
    return db
        .text("SELECT name || '|' || COALESCE(name_rung, '-') FROM streams WHERE id = " +
              std::to_string(stream))
        .value_or("none");
  }
  void name() {
    db.queue().write([](Connection& c) { linker::nameStreams(c); });
  }
  StreamsTestDatabase db;
  int things_ = 0;
  std::int64_t start_ = 1'710'000'000'000;
};

TEST_F(StreamNamingTest, RungsInOrderAndUserNamesKept) {
  const auto ledger = db.addStream("ledger", "x");
  member(ledger, addThing("misc", std::nullopt));
  member(ledger, addThing("spreadsheet", "work/ledger"));
  const auto quarterly = db.addStream("q", "x");
  for (const auto* label : {"Quarterly report draft", "Quarterly report by me", "Budget quarterly"})
    member(quarterly, addThing(label));
  const auto mixed = db.addStream("mixed", "x");
  const auto a = addThing("one two");
  const auto b = addThing("three four");
  member(mixed, a);
  member(mixed, b);
  block(a, 5000, "Safari", "github.com");
  block(b, 5000, "Code", std::nullopt);  // tie with Safari: "Code" sorts first
  const auto empty = db.addStream("empty", "Kept");
  const auto mine = db.addStream("ledger2", "Mine");
  db.execute("UPDATE streams SET named_by = 'user' WHERE id = " + std::to_string(mine));
  member(mine, addThing("ledger", "ledger2"));

  name();
  EXPECT_EQ(nameOf(ledger), "work/ledger|anchor");
  EXPECT_EQ(nameOf(quarterly), "Quarterly|token");
  EXPECT_EQ(nameOf(mixed), "Code \u00B7 GitHub|composite");
  EXPECT_EQ(nameOf(empty), "Kept|-");  // no members: never named
  EXPECT_EQ(nameOf(mine), "Mine|-");
}

TEST_F(StreamNamingTest, CompositeUsesLearnedSiteNamesAndUntitledWithoutTime) {
  const auto site = db.addStream("s", "x");
  const auto thing = addThing("a b");
  member(site, thing);
  db.addSite("notes.example.org", std::string("Notebook"));
  block(thing, 1000, "Firefox", "notes.example.org");
  block(thing, 1000, "Firefox", "notes.example.org");
  const auto bare = db.addStream("bare", "x");
  member(bare, addThing("x y"));
  name();
  EXPECT_EQ(nameOf(site), "Firefox \u00B7 Notebook|composite");
  EXPECT_EQ(nameOf(bare), "Untitled stream|composite");
}

// The composite counts the members' blocks alike when they are the whole
// history and when they are a few among many other blocks.
TEST_F(StreamNamingTest, CompositeCountsTheMembersBlocksAmongManyOthers) {
  const auto mixed = db.addStream("mixed", "x");
  const auto a = addThing("one two");
  const auto b = addThing("three four");
  member(mixed, a);
  member(mixed, b);
  block(a, 5000, "Safari", "github.com");
  block(b, 3000, "Code", std::nullopt);
  block(b, 3000, "Code", std::nullopt);
  name();
  EXPECT_EQ(nameOf(mixed), "Code \u00B7 GitHub|composite");

  const auto other = addThing("elsewhere");
  for (int i = 0; i < 30; ++i) block(other, 9000, "Mail", "mail.example.org");
  block(a, 2000, "Safari", "github.com");
  name();
  EXPECT_EQ(nameOf(mixed), "Safari \u00B7 GitHub|composite");
}

TEST_F(StreamNamingTest, OnlyUserNamedStreamsMeansNoWrite) {
  const auto mine = db.addStream("alpha", "Mine");
  db.execute("UPDATE streams SET named_by = 'user' WHERE id = " + std::to_string(mine));
  member(mine, addThing("alpha things"));
  name();
  EXPECT_EQ(nameOf(mine), "Mine|-");
}

}  // namespace
}  // namespace orlune
