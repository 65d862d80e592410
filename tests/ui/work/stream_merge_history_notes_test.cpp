#include "ui/work/stream_merge_history_notes.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

StreamMergeHistoryEntry merge(std::int64_t id, bool active, bool canUndo) {
  return {id, "survivor", "absorbed-" + std::to_string(id), 0, active, canUndo};
}

TEST(StreamMergeHistoryNotesTest, TrailingStateByEntryAndNotes) {
  using T = MergeHistoryTrailing;
  StreamMergeHistoryNotes notes;
  notes.undoFoundNothingID = 3;
  struct Case {
    StreamMergeHistoryEntry entry;
    bool enabled;
    T expected;
  };
  const Case cases[] = {
      {merge(1, false, true), true, T::undone},  // undone wins over canUndo
      {merge(2, true, false), true, T::nothing},      {merge(2, true, true), false, T::nothing},
      {merge(3, true, true), true, T::nothingToUndo}, {merge(4, true, true), true, T::undoButton},
  };
  for (const Case& c : cases) EXPECT_EQ(notes.trailing(c.entry, c.enabled), c.expected) << c.entry.id;
}

TEST(StreamMergeHistoryNotesTest, OneUndoAtATimeAndNotesFollowTheHistory) {
  StreamMergeHistoryNotes notes;
  EXPECT_FALSE(notes.beginUndo(1, true)) << "an item's undo runs";
  ASSERT_TRUE(notes.beginUndo(1, false));
  EXPECT_FALSE(notes.undoEnabled(false));
  EXPECT_FALSE(notes.beginUndo(2, false));
  notes.undoAnswered(1, StreamUndoOutcome::failed);
  EXPECT_EQ(notes.undoFailedID, 1);
  EXPECT_TRUE(notes.showsFailure(merge(1, true, true)));
  EXPECT_FALSE(notes.showsFailure(merge(1, true, false)));
  ASSERT_TRUE(notes.beginUndo(1, false));
  EXPECT_EQ(notes.undoFailedID, std::nullopt) << "a retry clears the failure";
  notes.undoAnswered(1, StreamUndoOutcome::stale);
  EXPECT_EQ(notes.undoFoundNothingID, 1);

  notes.historyChanged({merge(1, true, false)});
  EXPECT_EQ(notes.undoFoundNothingID, 1) << "still not undoable: the note stays";
  notes.historyChanged({merge(1, true, true)});
  EXPECT_EQ(notes.undoFoundNothingID, std::nullopt);
}

TEST(StreamMergeHistoryNotesTest, NamesTheCounterpartByItsStreamName) {
  std::map<std::string, StreamSummary> everyStream;
  everyStream["absorbed-1"].name = "Quarterly report";
  everyStream["absorbed-2"].name = "";
  EXPECT_EQ(mergeHistoryCounterpartName(merge(1, true, true), everyStream), "Quarterly report");
  EXPECT_EQ(mergeHistoryCounterpartName(merge(2, true, true), everyStream), "absorbed-2");
  EXPECT_EQ(mergeHistoryCounterpartName(merge(3, true, true), everyStream), "absorbed-3");
}

}  // namespace
}  // namespace orlune
