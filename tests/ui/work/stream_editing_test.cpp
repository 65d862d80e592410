#include "ui/work/stream_editing.h"

#include <gtest/gtest.h>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "stream_editor_test_support.h"

namespace orlune {
namespace {

TEST(StreamEditingInertTest, EveryEditAnswersAtOnceWithNothingDone) {
  const StreamEditing inert = StreamEditing::inert();
  EXPECT_FALSE(inert.isEnabled);
  std::vector<std::string> answers;
  inert.candidates(
      1, [&](StreamEditing::Candidates c) { answers.push_back("candidates " + std::to_string(c.size())); });
  inert.rename(1, "Beta", [&](bool ok) { answers.push_back(ok ? "renamed" : "not renamed"); });
  inert.merge(1, 2, [&](bool ok) { answers.push_back(ok ? "merged" : "not merged"); });
  inert.unmerge(
      1, "a", [&](StreamUndoOutcome o) { answers.push_back(o == StreamUndoOutcome::stale ? "stale" : "?"); });
  inert.removeItem(1, 2, [&](std::optional<std::int64_t> pin) { answers.push_back(pin ? "pin" : "no pin"); });
  inert.restoreItem(
      1, [&](StreamUndoOutcome o) { answers.push_back(o == StreamUndoOutcome::stale ? "stale" : "?"); });
  inert.setSummary(1, "x");
  inert.setDesignation(1, Designation::work);
  EXPECT_EQ(answers, (std::vector<std::string>{"candidates 0", "not renamed", "not merged", "stale", "no pin",
                                               "stale"}));
}

class StreamEditingLiveTest : public testing::StreamEditorFixture {
 protected:
  void SetUp() override {
    spec = addAnchoredWork("Ledger spec", "ledger", 0);
    notes = addAnchoredWork("Ledger notes", "ledger", 0);
    betaThing = addAnchoredWork("Beta plan", "beta", 2);
    relink();
    ledger = *streamWithAnchor("ledger");
    beta = *streamWithAnchor("beta");
  }
  // Waits for every queued edit, then hands their answers over.
  void settle() {
    writes.submit([] {}).wait();
    main.runPending();
  }
  std::optional<std::string> summaryOf(std::int64_t stream) {
    return db.queue().read([&](Connection& c) {
      return c.queryText("SELECT summary_override FROM streams WHERE id = ?", sqlArguments(stream));
    });
  }

  SerialExecutor writes{"stream edits"};
  ManualMainExecutor main;
  StreamEditing live = StreamEditing::live({editor, db.queue(), writes, main, nullptr});
  std::int64_t spec = 0, notes = 0, betaThing = 0, ledger = 0, beta = 0;
};

TEST_F(StreamEditingLiveTest, RemovesThingFromStreamAndRestoresOnce) {
  std::optional<std::int64_t> token;
  live.removeItem(notes, ledger, [&](std::optional<std::int64_t> pin) { token = pin; });
  EXPECT_FALSE(token) << "answered on the main thread only";
  settle();
  ASSERT_TRUE(token);
  EXPECT_FALSE(isMember(notes, ledger));
  EXPECT_TRUE(isMember(spec, ledger));

  std::vector<StreamUndoOutcome> outcomes;
  live.restoreItem(*token, [&](StreamUndoOutcome o) { outcomes.push_back(o); });
  live.restoreItem(*token, [&](StreamUndoOutcome o) { outcomes.push_back(o); });
  settle();
  EXPECT_EQ(outcomes, (std::vector<StreamUndoOutcome>{StreamUndoOutcome::undone, StreamUndoOutcome::stale}));
  EXPECT_TRUE(isMember(notes, ledger));
}

TEST_F(StreamEditingLiveTest, SummariesInABurstCommitInTheOrderTyped) {
  for (int i = 1; i <= 10; ++i) live.setSummary(ledger, "Draft " + std::to_string(i));
  settle();
  EXPECT_EQ(summaryOf(ledger), "Draft 10");
  EXPECT_EQ(db.text("SELECT group_concat(next_value, ',') FROM (SELECT next_value FROM stream_edits "
                    "WHERE kind = 'summary' ORDER BY id)"),
            "Draft 1,Draft 2,Draft 3,Draft 4,Draft 5,Draft 6,Draft 7,Draft 8,Draft 9,Draft 10");
}

TEST_F(StreamEditingLiveTest, RenameMergeAndUnmergeAnswerWhatWasWritten) {
  std::vector<std::string> answers;
  const std::string before = editorState();
  live.rename(ledger, "  \n", [&](bool ok) { answers.push_back(ok ? "renamed" : "refused"); });
  live.merge(ledger, ledger, [&](bool ok) { answers.push_back(ok ? "merged" : "not merged"); });
  settle();
  EXPECT_EQ(editorState(), before);

  live.rename(ledger, " Ledger ", [&](bool ok) { answers.push_back(ok ? "renamed" : "refused"); });
  live.candidates(ledger, [&](StreamEditing::Candidates c) {
    answers.push_back("candidates " + std::to_string(c.size()) + (c.empty() ? "" : " " + c.front().name));
  });
  settle();
  EXPECT_EQ(nameOf(ledger), "Ledger");
  live.merge(ledger, beta, [&](bool ok) { answers.push_back(ok ? "merged" : "not merged"); });
  settle();
  const std::int64_t mergeEdit = db.count("SELECT MAX(id) FROM stream_edits WHERE kind = 'merge'");
  live.unmerge(mergeEdit, "ledger", [&](StreamUndoOutcome o) {
    answers.push_back(o == StreamUndoOutcome::undone ? "undone" : "not undone");
  });
  settle();
  live.unmerge(mergeEdit, "ledger", [&](StreamUndoOutcome o) {
    answers.push_back(o == StreamUndoOutcome::stale ? "stale" : "not stale");
  });
  settle();
  EXPECT_EQ(answers,
            (std::vector<std::string>{"refused", "not merged", "renamed", "candidates 1 " + *nameOf(beta),
                                      "merged", "undone", "stale"}));
}

TEST_F(StreamEditingLiveTest, EditsAfterShutdownAreRefusedNotLost) {
  writes.shutdown();
  std::optional<bool> renamed;
  std::optional<StreamUndoOutcome> restored;
  live.rename(ledger, "Ledger", [&](bool ok) { renamed = ok; });
  live.restoreItem(1, [&](StreamUndoOutcome o) { restored = o; });
  main.runPending();
  EXPECT_EQ(renamed, false);
  EXPECT_EQ(restored, StreamUndoOutcome::failed);
}

}  // namespace
}  // namespace orlune
