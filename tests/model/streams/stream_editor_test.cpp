#include "model/streams/stream_editor.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "stream_editor_test_support.h"

namespace orlune {
namespace {

using EditorCandidate = StreamEditor::Candidate;
using EditorMatchRank = StreamEditor::MatchRank;

std::vector<std::string> rankedNames(std::string_view query, const std::vector<EditorCandidate>& candidates) {
  std::vector<std::string> out;
  for (const EditorCandidate& c : StreamEditor::rankCandidates(query, candidates)) out.push_back(c.name);
  return out;
}

TEST(StreamEditorRankingTest, MatchRanks) {
  struct Case {
    std::string name;
    std::string query;
    std::optional<EditorMatchRank> rank;
  };
  const std::vector<Case> cases = {
      {"Release notes", "rel", EditorMatchRank::prefix},
      {"Release notes", "notes", EditorMatchRank::wordPrefix},
      {"Release notes", "notes draft", EditorMatchRank::needleWord},
      {"Release notes", "ease", EditorMatchRank::contains},
      {"Release notes", "rnts", EditorMatchRank::subsequence},
      {"Release notes", "xyz", std::nullopt},
      {"Release notes", "", EditorMatchRank::contains},
      {"Release Notes", "release notes", EditorMatchRank::exact},
      {"notes", "notes draft", EditorMatchRank::needleWord},
      // A one-word query never gives needleWord.
      {"drafts", "draftsx", std::nullopt},
      // A separator in the query can never match a word's start.
      {"Release-notes, draft", "ase-no", EditorMatchRank::contains},
      {"Release-notes, draft", "notes, d", EditorMatchRank::needleWord},
      {"Release-notes, draft", "dra", EditorMatchRank::wordPrefix},
      // Canonically equivalent characters compare equal; the root locale
      // lowercases.
      {"Cafe\xCC\x81", "caf\xC3\xA9", EditorMatchRank::exact},
      {"\xC4\xB0stanbul", "i\xCC\x87stan", EditorMatchRank::prefix},
      // "e" does not match the first character of "é" (a whole cluster).
      {"e\xCC\x81t\xC3\xA9", "et", std::nullopt},
      // Numbers belong to words.
      {"Sprint 42 review", "42", EditorMatchRank::wordPrefix},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StreamEditor::matchRank(c.name, c.query), c.rank) << c.name << " / " << c.query;
  }
  EXPECT_EQ(StreamEditor::matchRankFromRawValue(5), EditorMatchRank::subsequence);
  EXPECT_EQ(StreamEditor::matchRankFromRawValue(6), std::nullopt);
  EXPECT_EQ(StreamEditor::matchRankFromRawValue(-1), std::nullopt);
}

TEST(StreamEditorRankingTest, RankCandidatesFiltersAndOrders) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale saved = icu::Locale::getDefault();
  icu::Locale::setDefault(icu::Locale("en_US"), status);
  const std::vector<EditorCandidate> candidates = {
      {1, "Release notes"}, {2, "Quarrel log"}, {3, "Parallel"}, {4, "Other"}};
  EXPECT_EQ(rankedNames("rel", candidates),
            (std::vector<std::string>{"Release notes", "Quarrel log", "Parallel"}));
  EXPECT_EQ(rankedNames("   ", candidates),
            (std::vector<std::string>{"Other", "Parallel", "Quarrel log", "Release notes"}));
  // Same rank: the locale's order (lower case before upper case, accents
  // after plain letters), not byte order.
  const std::vector<EditorCandidate> words = {{1, "\xC3\xA9tude"}, {2, "Zeta"}, {3, "zeta"}, {4, "etude"}};
  EXPECT_EQ(rankedNames("\n", words), (std::vector<std::string>{"etude", "\xC3\xA9tude", "zeta", "Zeta"}));
  // Equal rank and equal names keep their input order.
  const std::vector<EditorCandidate> twins = {{7, "Same"}, {3, "Same"}, {5, "Same"}};
  const auto ranked = StreamEditor::rankCandidates(" sa ", twins);
  ASSERT_EQ(ranked.size(), 3U);
  EXPECT_EQ(ranked[0].id, 7);
  EXPECT_EQ(ranked[1].id, 3);
  EXPECT_EQ(ranked[2].id, 5);
  icu::Locale::setDefault(saved, status);
}

TEST(StreamEditorRankingTest, ExactCandidate) {
  const std::vector<EditorCandidate> candidates = {
      {1, "Design"}, {2, " Design Review\n"}, {3, "design review"}};
  EXPECT_EQ(StreamEditor::exactCandidate("  design review ", candidates),
            (EditorCandidate{2, " Design Review\n"}));
  EXPECT_EQ(StreamEditor::exactCandidate("", candidates), std::nullopt);
  EXPECT_EQ(StreamEditor::exactCandidate(" \t", candidates), std::nullopt);
  EXPECT_EQ(StreamEditor::exactCandidate("design rev", candidates), std::nullopt);
}

class StreamEditorTest : public testing::StreamEditorFixture {};

TEST_F(StreamEditorTest, CandidatesLeaveOutTheStreamItselfAndInactiveStreams) {
  const auto self = db.addStream("self", "Self");
  const auto upper = db.addStream("a1", "Alpha");
  const auto lower = db.addStream("a2", "alpha");
  const auto dormant = db.addStream("d", "Dormant");
  const auto beta = db.addStream("b", "beta");
  db.execute("UPDATE streams SET status = 'dormant' WHERE id = " + std::to_string(dormant));
  EXPECT_EQ(editor.candidates(self),
            (std::vector<EditorCandidate>{{upper, "Alpha"}, {lower, "alpha"}, {beta, "beta"}}));
}

TEST_F(StreamEditorTest, RenameStoresAPinAndAnEditInOneWrite) {
  const auto stream = db.addStream("ledger", "Ledger");
  EXPECT_FALSE(editor.rename(stream, " \n "));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM pins"), 0);

  EXPECT_TRUE(editor.rename(stream, "  Ledger v2 "));
  EXPECT_EQ(nameOf(stream), "Ledger v2");
  EXPECT_EQ(db.text("SELECT named_by FROM streams"), "user");
  // The same name again still writes a pin (replacing the old one) and an edit.
  EXPECT_TRUE(editor.rename(stream, "Ledger v2"));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM pins WHERE kind = 'rename'"), 1);
  EXPECT_EQ(db.text("SELECT payload FROM pins"), R"({"name":"Ledger v2"})");
  EXPECT_EQ(db.text("SELECT group_concat(previous_value || '>' || next_value, ';') FROM stream_edits "
                    "WHERE kind = 'rename' AND anchor_key = 'ledger'"),
            "Ledger>Ledger v2;Ledger v2>Ledger v2");

  // A stream that does not exist gets no pin that a later stream could
  // inherit with its id.
  const std::string before = editorState();
  EXPECT_FALSE(editor.rename(stream + 100, "Ghost"));
  EXPECT_EQ(editorState(), before);

  // Bytes that are not UTF-8 are repaired, never stored as an empty name.
  EXPECT_TRUE(editor.rename(stream, "bad \xFF name"));
  EXPECT_EQ(nameOf(stream), "bad \xEF\xBF\xBD name");
  EXPECT_EQ(db.text("SELECT payload FROM pins"), "{\"name\":\"bad \xEF\xBF\xBD name\"}");
}

TEST_F(StreamEditorTest, SummaryEditsOnlyWhenTheOverrideChanges) {
  const auto stream = db.addStream("ledger", "Ledger");
  editor.setSummary(stream, "   ");  // clearing what was never set
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_edits"), 0);

  editor.setSummary(stream, " Books and invoices ");
  EXPECT_EQ(db.text("SELECT summary_override FROM streams"), "Books and invoices");
  editor.setSummary(stream, "Books and invoices");  // equal: the pin is replaced, no edit
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM pins WHERE kind = 'summary'"), 1);
  editor.setSummary(stream, "");
  EXPECT_EQ(db.text("SELECT summary_override FROM streams"), std::nullopt);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM pins"), 0);
  EXPECT_EQ(db.text("SELECT group_concat(IFNULL(previous_value, '-') || '>' || IFNULL(next_value, '-'), ';') "
                    "FROM stream_edits WHERE kind = 'summary'"),
            "->Books and invoices;Books and invoices>-");
}

TEST_F(StreamEditorTest, DesignationTouchesNeitherTheLogNorTheLinkerState) {
  const auto stream = db.addStream("ledger", "Ledger");
  db.execute("INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1')");
  editor.setDesignation(stream, Designation::personal);
  EXPECT_EQ(db.text("SELECT designation FROM streams"), "personal");
  editor.setDesignation(stream, Designation::work);
  EXPECT_EQ(db.text("SELECT group_concat(payload) FROM pins"), R"({"designation":"work"})");
  editor.setDesignation(stream, std::nullopt);
  EXPECT_EQ(db.text("SELECT designation FROM streams"), std::nullopt);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM pins"), 0);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_edits"), 0);
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'streamLinkerInputsDirty'"), "1");
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'streamLinkerInputFingerprint'"), std::nullopt);
}

TEST_F(StreamEditorTest, RelinkAfterEditLeavesNothingForThePeriodicRelink) {
  addAnchoredWork("Ledger spec", "ledger", 0);
  db.execute("INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1')");
  const auto revision = db.count("SELECT revision FROM craft_evidence_state WHERE id = 1");
  relink();
  EXPECT_TRUE(streamWithAnchor("ledger").has_value());
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'streamLinkerInputsDirty'"), std::nullopt);
  EXPECT_EQ(db.count("SELECT revision FROM craft_evidence_state WHERE id = 1"), revision + 1);
  EXPECT_FALSE(linker.relinkIfInputsChanged());
}

}  // namespace
}  // namespace orlune
