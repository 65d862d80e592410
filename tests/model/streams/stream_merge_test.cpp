#include <gtest/gtest.h>

#include "model/streams/stream_editor.h"
#include "stream_editor_test_support.h"

namespace orlune {
namespace {

class StreamMergeTest : public testing::StreamEditorFixture {
 protected:
  void SetUp() override {
    alphaThing = addAnchoredWork("Alpha plan", "alpha", 0);
    betaThing = addAnchoredWork("Beta plan", "beta", 2);
    relink();
    alpha = *streamWithAnchor("alpha");
    beta = *streamWithAnchor("beta");
    alphaName = *nameOf(alpha);
    betaName = *nameOf(beta);
  }
  std::optional<std::int64_t> mergeInWrite(std::int64_t absorbed, std::int64_t target) {
    return db.queue().write([&](Connection& c) { return editor.merge(c, absorbed, target); });
  }
  // The log rows as "stream|anchor|kind|previous|next|counterpart".
  std::string edits(std::string_view kind) {
    return db
        .text(
            "SELECT group_concat(stream_id || '|' || anchor_key || '|' || kind || '|' || "
            "IFNULL(previous_value, "
            "'-') || '|' || IFNULL(next_value, '-') || '|' || IFNULL(counterpart_anchor_key, '-'), ';') FROM "
            "(SELECT * FROM stream_edits WHERE kind = '" +
            std::string(kind) + "' ORDER BY id)")
        .value_or("");
  }
  std::int64_t lastMergeEdit() { return db.count("SELECT MAX(id) FROM stream_edits WHERE kind = 'merge'"); }

  std::int64_t alphaThing = 0, betaThing = 0, alpha = 0, beta = 0;
  std::string alphaName, betaName;
};

TEST_F(StreamMergeTest, MergeKeepingTheTargetsAnchor) {
  // The status of a stream given by id does not matter.
  db.execute("UPDATE streams SET status = 'dormant' WHERE anchor_key = 'beta'");
  ASSERT_EQ(mergeInWrite(beta, alpha), alpha);
  EXPECT_EQ(streamWithAnchor("beta"), std::nullopt);
  EXPECT_TRUE(isMember(betaThing, alpha));
  EXPECT_EQ(db.text("SELECT payload FROM pins WHERE kind = 'merge'"), R"({"from":"beta","into":"alpha"})");
  EXPECT_EQ(db.count("SELECT stream_id FROM pins WHERE kind = 'merge'"), alpha);
  const std::string id = std::to_string(alpha);
  EXPECT_EQ(edits("merge"), id + "|alpha|merge|" + alphaName + "|" + alphaName + "|beta");
  // The rename's previous value is the name the relink gave the joined
  // stream; the pin and the edit are written whatever it was.
  EXPECT_EQ(edits("rename"), id + "|alpha|rename|plan|" + alphaName + "|-");
  EXPECT_EQ(db.text("SELECT payload FROM pins WHERE kind = 'rename'"), R"({"name":")" + alphaName + R"("})");
  EXPECT_EQ(db.text("SELECT named_by FROM streams WHERE id = " + id), "user");
  EXPECT_FALSE(linker.relinkIfInputsChanged());
}

TEST_F(StreamMergeTest, MergeKeepingTheAbsorbedAnchorTakesTheTargetsName) {
  ASSERT_EQ(mergeInWrite(alpha, beta), alpha);
  EXPECT_EQ(streamWithAnchor("beta"), std::nullopt);
  EXPECT_EQ(nameOf(alpha), betaName);
  EXPECT_EQ(edits("merge"), std::to_string(alpha) + "|alpha|merge|" + alphaName + "|" + betaName + "|beta");
}

TEST_F(StreamMergeTest, MissingOrIncompleteStreamsWriteNothing) {
  const std::string before = editorState();
  EXPECT_EQ(mergeInWrite(beta + 100, alpha), std::nullopt);
  EXPECT_EQ(mergeInWrite(beta, alpha + 100), std::nullopt);
  EXPECT_EQ(editorState(), before);
}

TEST_F(StreamMergeTest, AMergeTheLinkerCannotJoinFailsAndRollsBack) {
  // Beta already holds gamma, which the user once split from alpha: joining
  // alpha and beta would put alpha and gamma together, so the linker keeps
  // them apart.
  addAnchoredWork("Gamma plan", "gamma", 4);
  db.execute(R"(INSERT INTO pins (kind, stream_id, payload, created_ts) VALUES
      ('merge', NULL, '{"into":"beta","from":"gamma"}', 1), ('split', NULL, '{"left":"alpha","right":"gamma"}', 2))");
  relink();
  ASSERT_EQ(streamWithAnchor("gamma"), std::nullopt);
  const std::string before = editorState();
  try {
    mergeInWrite(beta, alpha);
    ADD_FAILURE() << "a merge that left two streams reported success";
  } catch (const StreamMutationAbortError& error) {
    EXPECT_EQ(error.error(), StreamMutationAbort::postconditionFailed);
  }
  EXPECT_EQ(editorState(), before);
}

TEST_F(StreamMergeTest, UnmergeRestoresBothStreamsAndTheOldName) {
  ASSERT_EQ(mergeInWrite(alpha, beta), alpha);
  const auto mergeEdit = lastMergeEdit();
  const auto result = editor.unmerge(mergeEdit, "beta");
  ASSERT_TRUE(result.undone);
  EXPECT_EQ(result.survivorID, alpha);
  EXPECT_EQ(streamWithAnchor("beta"), result.restoredID);
  EXPECT_TRUE(isMember(betaThing, result.restoredID));
  EXPECT_FALSE(isMember(betaThing, alpha));
  EXPECT_EQ(nameOf(alpha), alphaName);
  EXPECT_EQ(db.text("SELECT payload FROM pins WHERE kind = 'split'"), R"({"left":"alpha","right":"beta"})");
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM pins WHERE kind = 'merge'"), 1);  // kept
  const std::string id = std::to_string(alpha);
  EXPECT_EQ(edits("split"), id + "|alpha|split|" + betaName + "|" + alphaName + "|beta");
  EXPECT_EQ(edits("rename"), id + "|alpha|rename|plan|" + betaName + "|-;" + id + "|alpha|rename|" +
                                 betaName + "|" + alphaName + "|-");
  EXPECT_FALSE(linker.relinkIfInputsChanged());

  // Undone once: a second undo is stale.
  const std::string before = editorState();
  EXPECT_FALSE(editor.unmerge(mergeEdit, "beta").undone);
  EXPECT_EQ(editorState(), before);
}

TEST_F(StreamMergeTest, MergeAfterAnUndoReallyJoinsTheStreamsAgain) {
  ASSERT_EQ(mergeInWrite(beta, alpha), alpha);
  ASSERT_TRUE(editor.unmerge(lastMergeEdit(), "beta").undone);
  const auto restored = *streamWithAnchor("beta");
  // The later decision wins over the split the undo stored.
  ASSERT_EQ(mergeInWrite(restored, alpha), alpha);
  EXPECT_EQ(streamWithAnchor("beta"), std::nullopt);
  EXPECT_TRUE(isMember(betaThing, alpha));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM pins WHERE kind = 'split'"), 0);
  // And that merge can be undone in turn.
  const auto again = editor.unmerge(lastMergeEdit(), "beta");
  ASSERT_TRUE(again.undone);
  EXPECT_TRUE(isMember(betaThing, again.restoredID));
}

TEST_F(StreamMergeTest, StaleUnmergesWriteNothing) {
  const auto gammaThing = addAnchoredWork("Gamma plan", "gamma", 4);
  relink();
  const auto gamma = *streamWithAnchor("gamma");
  ASSERT_EQ(mergeInWrite(beta, alpha), alpha);
  const auto first = lastMergeEdit();
  ASSERT_EQ(mergeInWrite(gamma, alpha), alpha);
  EXPECT_TRUE(isMember(gammaThing, alpha));
  const std::string before = editorState();
  EXPECT_FALSE(editor.unmerge(first, "beta").undone);                  // no longer the latest
  EXPECT_FALSE(editor.unmerge(lastMergeEdit(), "beta").undone);        // another absorbed anchor
  EXPECT_FALSE(editor.unmerge(lastMergeEdit() + 50, "gamma").undone);  // no such edit
  EXPECT_EQ(editorState(), before);
  EXPECT_TRUE(editor.unmerge(lastMergeEdit(), "gamma").undone);
  EXPECT_TRUE(editor.unmerge(first, "beta").undone);  // now the latest again
}

class StreamMergeRemovalTest : public StreamMergeTest {
 protected:
  void SetUp() override {
    shared = addAnchoredWork("Shared", "beta", 6);
    StreamMergeTest::SetUp();
    // Earlier the user took "Shared" out of alpha; it belongs to beta.
    db.execute(
        R"(INSERT INTO pins (kind, stream_id, payload, created_ts) VALUES ('unlink', NULL, '{"anchor":"alpha","thing":"doc:Shared"}', 1))");
    relink();
    ASSERT_TRUE(isMember(shared, beta));
  }
  std::string unlinkPayloads() {
    return db
        .text(
            "SELECT group_concat(payload, ';') FROM (SELECT payload FROM pins WHERE kind = 'unlink' ORDER BY "
            "id)")
        .value_or("");
  }
  std::int64_t shared = 0;
};

TEST_F(StreamMergeRemovalTest, AMergeReopensAContradictedRemovalAndItsUndoClosesItAgain) {
  ASSERT_EQ(mergeInWrite(beta, alpha), alpha);
  const auto mergeEdit = lastMergeEdit();
  const std::string at =
      std::to_string(db.count("SELECT created_ts FROM stream_edits WHERE id = " + std::to_string(mergeEdit)));
  EXPECT_EQ(unlinkPayloads(), R"({"anchor":"alpha","reopenedBy":")" + std::to_string(mergeEdit) +
                                  R"(","reopenedTs":")" + at + R"(","thing":"doc:Shared"})");
  EXPECT_TRUE(isMember(shared, alpha));

  ASSERT_TRUE(editor.unmerge(mergeEdit, "beta").undone);
  EXPECT_EQ(unlinkPayloads(), R"({"anchor":"alpha","thing":"doc:Shared"})");
  EXPECT_TRUE(isMember(shared, *streamWithAnchor("beta")));
  EXPECT_FALSE(isMember(shared, alpha));
}

TEST_F(StreamMergeRemovalTest, AReopenedRemovalTheUserRepeatedIsNotDoubledByTheUndo) {
  ASSERT_EQ(mergeInWrite(beta, alpha), alpha);
  const auto mergeEdit = lastMergeEdit();
  const auto again = db.queue().write([&](Connection& c) { return editor.removeItem(c, alpha, shared); });
  ASSERT_TRUE(again.has_value());
  EXPECT_FALSE(isMember(shared, alpha));
  ASSERT_TRUE(editor.unmerge(mergeEdit, "beta").undone);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM pins WHERE kind = 'unlink'"), 1);
  EXPECT_EQ(db.count("SELECT id FROM pins WHERE kind = 'unlink'"), *again);
}

}  // namespace
}  // namespace orlune
