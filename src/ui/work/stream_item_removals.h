#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "model/streams/stream_roster.h"
#include "ui/work/stream_editing.h"
#include "ui/worksummary/work_item_log.h"

namespace orlune {

// What the stream page remembers of an item the user took out of the
// stream, while the page is open.
struct RemovedWorkItem {
  enum class State { removing, removed, restoring, nothingToUndo, undoFailed };

  WorkItemLogEntry entry;             // as it was when removed
  std::optional<std::int64_t> pinID;  // the restore token, once the removal is confirmed
  State state = State::removing;

  bool operator==(const RemovedWorkItem&) const = default;
};

// The removals made on a stream page and the one failure note, as a
// reducer: the page asks it whether to send a removal or an undo and hands
// it the answers. One undo runs at a time on the page, and none while a
// merge undo runs; a repeated removal of the same item sends nothing.
struct StreamItemRemovals {
  std::map<std::int64_t, RemovedWorkItem> items;  // by thing id
  std::optional<std::int64_t> removeFailedID;

  bool operator==(const StreamItemRemovals&) const = default;

  // True when removeItem should be sent for the entry.
  bool beginRemove(const WorkItemLogEntry& entry, bool streamLoaded);
  // The removal answered: kept as removed with its token, or dropped with
  // the failure noted. An answer after forget() still lands.
  void removeAnswered(const WorkItemLogEntry& entry, std::optional<std::int64_t> pinID);
  // The token to restore, none when nothing should be sent.
  std::optional<std::int64_t> beginUndo(std::int64_t thingID, bool mergeUndoRunning);
  void undoAnswered(std::int64_t thingID, StreamUndoOutcome outcome);
  // The page's period changed: every removal and the note are forgotten.
  void forget();

  bool isRestoring() const;
  // Whether the item's Undo can be used now.
  bool canUndo(std::int64_t thingID, bool mergeUndoRunning) const;
};

// The item log of a stream with the removed items kept in it: a removed
// item that left the members is listed again, with its current time when
// the period has one, else the time recorded when it was removed; then in
// the log's order.
std::vector<WorkItemLogEntry> logEntriesKeepingRemovals(
    const std::vector<StreamMember>& members, const std::map<std::int64_t, std::int64_t>& itemMs,
    const std::map<std::int64_t, RemovedWorkItem>& removals, WorkItemLogColumn column, bool ascending);

}  // namespace orlune
