#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/streams/stream_edit.h"
#include "model/streams/stream_summary.h"
#include "ui/work/stream_editing.h"

namespace orlune {

// What a merge history entry shows at its trailing end.
enum class MergeHistoryTrailing { undone, nothing, nothingToUndo, undoButton };

// The short-lived notes of the merge history section about the undos it
// sent, as a reducer. One merge undo runs at a time, and none while an
// item's undo runs on the page.
struct StreamMergeHistoryNotes {
  std::optional<std::int64_t> undoingID;
  std::optional<std::int64_t> undoFoundNothingID;
  std::optional<std::int64_t> undoFailedID;

  bool operator==(const StreamMergeHistoryNotes&) const = default;

  // True when unmerge should be sent for the entry.
  bool beginUndo(std::int64_t entryID, bool itemUndoRunning);
  void undoAnswered(std::int64_t entryID, StreamUndoOutcome outcome);
  // New history: a note on an entry that can be undone again is cleared.
  void historyChanged(const std::vector<StreamMergeHistoryEntry>& history);

  MergeHistoryTrailing trailing(const StreamMergeHistoryEntry& entry, bool editingEnabled) const;
  // The Undo button of any entry can be used now.
  bool undoEnabled(bool itemUndoRunning) const { return !undoingID && !itemUndoRunning; }
  bool showsFailure(const StreamMergeHistoryEntry& entry) const {
    return undoFailedID == entry.id && entry.canUndo;
  }
};

// The name a merge history entry gives its counterpart: the stream's name
// when the anchor is known and named, else the anchor key.
std::string mergeHistoryCounterpartName(const StreamMergeHistoryEntry& entry,
                                        const std::map<std::string, StreamSummary>& everyStream);

}  // namespace orlune
