#include <gtest/gtest.h>

#include "model/streams/stream_editor.h"
#include "stream_editor_test_support.h"

namespace orlune {
namespace {

class StreamItemRemovalTest : public testing::StreamEditorFixture {
 protected:
  void SetUp() override {
    spec = addAnchoredWork("Ledger spec", "ledger", 0);
    notes = addAnchoredWork("Ledger notes", "ledger", 0);
    relink();
    ledger = *streamWithAnchor("ledger");
    ASSERT_TRUE(isMember(notes, ledger));
  }
  std::optional<std::int64_t> remove(std::int64_t stream, std::int64_t thing) {
    return db.queue().write([&](Connection& c) { return editor.removeItem(c, stream, thing); });
  }
  bool restore(std::int64_t pin) {
    return db.queue().write([&](Connection& c) { return editor.restoreItem(c, pin); });
  }
  std::string edits() {
    return db
        .text(
            "SELECT group_concat(stream_id || '|' || anchor_key || '|' || kind || '|' || "
            "IFNULL(previous_value, "
            "'-') || '|' || IFNULL(next_value, '-'), ';') FROM (SELECT * FROM stream_edits "
            "WHERE kind IN ('removeItem', 'restoreItem') ORDER BY id)")
        .value_or("");
  }
  std::int64_t spec = 0, notes = 0, ledger = 0;
};

TEST_F(StreamItemRemovalTest, RemoveAndRestoreAreIdempotent) {
  const auto pin = remove(ledger, notes);
  ASSERT_TRUE(pin.has_value());
  EXPECT_EQ(db.text("SELECT payload FROM pins WHERE id = " + std::to_string(*pin)),
            R"({"anchor":"ledger","thing":"doc:Ledger notes"})");
  EXPECT_FALSE(isMember(notes, ledger));
  EXPECT_TRUE(isMember(spec, ledger));
  EXPECT_FALSE(linker.relinkIfInputsChanged());

  // Removing it again: the same pin, no relink, no second edit.
  const std::string before = editorState();
  EXPECT_EQ(remove(ledger, notes), pin);
  EXPECT_EQ(editorState(), before);

  EXPECT_TRUE(restore(*pin));
  EXPECT_TRUE(isMember(notes, ledger));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM pins"), 0);
  const std::string id = std::to_string(ledger);
  EXPECT_EQ(edits(),
            id + "|ledger|removeItem|-|doc:Ledger notes;" + id + "|ledger|restoreItem|doc:Ledger notes|-");
  EXPECT_FALSE(linker.relinkIfInputsChanged());
  EXPECT_FALSE(restore(*pin));
}

TEST_F(StreamItemRemovalTest, NothingToRemoveOrRestoreWritesNothing) {
  db.execute(
      "INSERT INTO pins (kind, stream_id, payload, created_ts) VALUES ('rename', NULL, '{\"name\":\"x\"}', "
      "1)");
  db.execute(
      R"(INSERT INTO pins (kind, stream_id, payload, created_ts) VALUES ('unlink', NULL, '{"anchor":"ledger","thing":"doc:Ledger spec","quarantined":"true"}', 1))");
  db.execute(
      R"(INSERT INTO pins (kind, stream_id, payload, created_ts) VALUES ('unlink', NULL, '{"anchor":"gone","thing":"doc:Ledger spec"}', 1))");
  const std::string before = editorState();
  EXPECT_EQ(remove(ledger + 100, notes), std::nullopt);
  EXPECT_EQ(remove(ledger, notes + 100), std::nullopt);
  EXPECT_FALSE(restore(1));    // not an unlink pin
  EXPECT_FALSE(restore(2));    // quarantined
  EXPECT_FALSE(restore(3));    // its anchor leads to no stream
  EXPECT_FALSE(restore(999));  // no pin at all
  EXPECT_EQ(editorState(), before);
}

TEST_F(StreamItemRemovalTest, RestoreAfterAMergeNamesTheSurvivor) {
  const auto otherThing = addAnchoredWork("Zed plan", "zed", 3);
  relink();
  const auto zed = *streamWithAnchor("zed");
  const auto pin = remove(zed, otherThing);
  ASSERT_TRUE(pin.has_value());
  ASSERT_EQ(db.queue().write([&](Connection& c) { return editor.merge(c, zed, ledger); }), ledger);
  // The removal stays: the thing is not in the joined stream.
  EXPECT_FALSE(isMember(otherThing, ledger));
  EXPECT_TRUE(restore(*pin));
  EXPECT_TRUE(isMember(otherThing, ledger));
  EXPECT_EQ(db.text("SELECT stream_id || '|' || anchor_key FROM stream_edits WHERE kind = 'restoreItem'"),
            std::to_string(ledger) + "|zed");
}

TEST_F(StreamItemRemovalTest, ARemovalReopenedByAMergeDoesNotCount) {
  const auto otherThing = addAnchoredWork("Zed plan", "zed", 3);
  relink();
  const auto zed = *streamWithAnchor("zed");
  // Taken out of ledger while it belonged to zed; the merge reopens it.
  const auto first = remove(ledger, otherThing);
  ASSERT_TRUE(first.has_value());
  ASSERT_EQ(db.queue().write([&](Connection& c) { return editor.merge(c, zed, ledger); }), ledger);
  EXPECT_TRUE(isMember(otherThing, ledger));
  const auto second = remove(ledger, otherThing);
  ASSERT_TRUE(second.has_value());
  EXPECT_NE(second, first);
  EXPECT_FALSE(isMember(otherThing, ledger));
}

TEST_F(StreamItemRemovalTest, AFailedRelinkRollsTheRemovalBack) {
  const std::string before = editorState();
  db.execute(
      "CREATE TRIGGER fail_relink BEFORE DELETE ON stream_membership BEGIN SELECT RAISE(ABORT, 'boom'); END");
  EXPECT_ANY_THROW(remove(ledger, notes));
  db.execute("DROP TRIGGER fail_relink");
  EXPECT_EQ(editorState(), before);
}

}  // namespace
}  // namespace orlune
