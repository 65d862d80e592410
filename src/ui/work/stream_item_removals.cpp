#include "ui/work/stream_item_removals.h"

#include <set>

namespace orlune {

bool StreamItemRemovals::beginRemove(const WorkItemLogEntry& entry, bool streamLoaded) {
  if (!streamLoaded) return false;
  if (items.contains(entry.member.id)) return false;
  removeFailedID.reset();
  items[entry.member.id] = RemovedWorkItem{entry, std::nullopt, RemovedWorkItem::State::removing};
  return true;
}

void StreamItemRemovals::removeAnswered(const WorkItemLogEntry& entry, std::optional<std::int64_t> pinID) {
  if (pinID) {
    items[entry.member.id] = RemovedWorkItem{entry, pinID, RemovedWorkItem::State::removed};
    return;
  }
  items.erase(entry.member.id);
  removeFailedID = entry.member.id;
}

bool StreamItemRemovals::isRestoring() const {
  for (const auto& [id, item] : items) {
    if (item.state == RemovedWorkItem::State::restoring) return true;
  }
  return false;
}

bool StreamItemRemovals::canUndo(std::int64_t thingID, bool mergeUndoRunning) const {
  const auto found = items.find(thingID);
  if (found == items.end() || !found->second.pinID) return false;
  const auto state = found->second.state;
  if (state != RemovedWorkItem::State::removed && state != RemovedWorkItem::State::undoFailed) return false;
  return !mergeUndoRunning && !isRestoring();
}

std::optional<std::int64_t> StreamItemRemovals::beginUndo(std::int64_t thingID, bool mergeUndoRunning) {
  if (!canUndo(thingID, mergeUndoRunning)) return std::nullopt;
  RemovedWorkItem& item = items[thingID];
  item.state = RemovedWorkItem::State::restoring;
  return item.pinID;
}

void StreamItemRemovals::undoAnswered(std::int64_t thingID, StreamUndoOutcome outcome) {
  const auto found = items.find(thingID);
  switch (outcome) {
    case StreamUndoOutcome::undone:
      if (found != items.end()) items.erase(found);
      return;
    case StreamUndoOutcome::stale:
      if (found != items.end()) found->second.state = RemovedWorkItem::State::nothingToUndo;
      return;
    case StreamUndoOutcome::failed:
      if (found != items.end()) found->second.state = RemovedWorkItem::State::undoFailed;
      return;
  }
}

void StreamItemRemovals::forget() {
  items.clear();
  removeFailedID.reset();
}

std::vector<WorkItemLogEntry> logEntriesKeepingRemovals(
    const std::vector<StreamMember>& members, const std::map<std::int64_t, std::int64_t>& itemMs,
    const std::map<std::int64_t, RemovedWorkItem>& removals, WorkItemLogColumn column, bool ascending) {
  if (removals.empty()) return WorkItemLogEntry::entries(members, itemMs, column, ascending);
  std::vector<StreamMember> allMembers = members;
  std::set<std::int64_t> memberIDs;
  for (const StreamMember& member : members) memberIDs.insert(member.id);
  std::map<std::int64_t, std::int64_t> times = itemMs;
  for (const auto& [thingID, removal] : removals) {
    if (!memberIDs.contains(thingID)) allMembers.push_back(removal.entry.member);
    times.try_emplace(thingID, removal.entry.ms);
  }
  return WorkItemLogEntry::entries(allMembers, times, column, ascending);
}

}  // namespace orlune
