#include "ui/work/stream_merge_history_notes.h"

namespace orlune {

bool StreamMergeHistoryNotes::beginUndo(std::int64_t entryID, bool itemUndoRunning) {
  if (undoingID || itemUndoRunning) return false;
  undoingID = entryID;
  undoFailedID.reset();
  return true;
}

void StreamMergeHistoryNotes::undoAnswered(std::int64_t entryID, StreamUndoOutcome outcome) {
  if (outcome == StreamUndoOutcome::stale) undoFoundNothingID = entryID;
  if (outcome == StreamUndoOutcome::failed) undoFailedID = entryID;
  undoingID.reset();
}

void StreamMergeHistoryNotes::historyChanged(const std::vector<StreamMergeHistoryEntry>& history) {
  const auto undoable = [&](std::int64_t id) {
    for (const auto& entry : history) {
      if (entry.id == id) return entry.canUndo;
    }
    return false;
  };
  if (undoFoundNothingID && undoable(*undoFoundNothingID)) undoFoundNothingID.reset();
  if (undoFailedID && undoable(*undoFailedID)) undoFailedID.reset();
}

MergeHistoryTrailing StreamMergeHistoryNotes::trailing(const StreamMergeHistoryEntry& entry,
                                                       bool editingEnabled) const {
  if (!entry.isActive) return MergeHistoryTrailing::undone;
  if (!entry.canUndo || !editingEnabled) return MergeHistoryTrailing::nothing;
  if (undoFoundNothingID == entry.id) return MergeHistoryTrailing::nothingToUndo;
  return MergeHistoryTrailing::undoButton;
}

std::string mergeHistoryCounterpartName(const StreamMergeHistoryEntry& entry,
                                        const std::map<std::string, StreamSummary>& everyStream) {
  const auto found = everyStream.find(entry.absorbedAnchor);
  if (found != everyStream.end() && !found->second.name.empty()) return found->second.name;
  return entry.absorbedAnchor;
}

}  // namespace orlune
