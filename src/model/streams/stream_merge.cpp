// Merging one stream into another and undoing a merge.

#include <algorithm>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/row.h"
#include "model/streams/pin.h"
#include "model/streams/stream_edit.h"
#include "model/streams/stream_editor.h"
#include "model/streams/stream_roster.h"

namespace orlune {

namespace {

struct MergedStreamRow {
  std::optional<std::int64_t> id;
  std::optional<std::string> anchorKey;
  std::optional<std::string> name;
};

MergedStreamRow mergedStreamRow(const Row& row) {
  return MergedStreamRow{row.optionalInt64("id"), row.optionalText("anchor_key"), row.optionalText("name")};
}

[[noreturn]] void throwPostconditionFailed() {
  throw StreamMutationAbortError(StreamMutationAbort::postconditionFailed,
                                 "the relinked streams do not show the edit");
}

// The user's latest word on a pair wins: a split of the same two anchors,
// in either order, gives way to a new merge of them (otherwise the linker
// would keep refusing the merge).
void dropSplitPinsOfPair(const std::string& first, const std::string& second, Connection& db) {
  for (const Pin& pin : Pin::fetchAll(db)) {
    if (pin.kind != PinKind::split || isQuarantinedPayload(pin.payload)) continue;
    const std::string* left = payloadValue(pin.payload, "left");
    const std::string* right = payloadValue(pin.payload, "right");
    if (!left || !right) continue;
    if ((*left == first && *right == second) || (*left == second && *right == first)) Pin::remove(pin.id, db);
  }
}

bool thingIsMemberOf(std::int64_t streamID, const std::string& thingKey, Connection& db) {
  return db.queryInt64(
               "SELECT EXISTS(\n"
               "    SELECT 1 FROM stream_membership AS m\n"
               "    JOIN things AS t ON t.id = m.thing_id\n"
               "    WHERE m.stream_id = ? AND t.identity_key = ?)",
               sqlArguments(streamID, thingKey))
             .value_or(0) == 1;
}

void renameSurvivor(std::int64_t survivorID, const std::string& name, std::int64_t now, Connection& db) {
  db.runWith("DELETE FROM pins WHERE kind = ? AND stream_id = ?", std::string("rename"), survivorID);
  Pin::insert(PinKind::rename, survivorID, PinPayload{{"name", name}}, now, db);
  db.runWith("UPDATE streams SET name = ?, named_by = 'user' WHERE id = ?", name, survivorID);
}

}  // namespace

std::optional<std::int64_t> StreamEditor::merge(Connection& db, std::int64_t absorbedID,
                                                std::int64_t targetID) const {
  std::optional<MergedStreamRow> absorbed;
  std::optional<MergedStreamRow> target;
  db.forEach("SELECT id, anchor_key, name FROM streams WHERE id IN (?, ?)",
             sqlArguments(absorbedID, targetID), [&](const Row& r) {
               MergedStreamRow row = mergedStreamRow(r);
               if (row.id == absorbedID && !absorbed) absorbed = row;
               if (row.id == targetID && !target) target = row;
             });
  if (!absorbed || !target || !absorbed->anchorKey || !target->anchorKey || !target->name)
    return std::nullopt;
  const std::string& absorbedAnchor = *absorbed->anchorKey;
  const std::string& targetAnchor = *target->anchorKey;
  const std::string& targetName = *target->name;

  const std::int64_t at = now();
  Pin::insert(PinKind::merge, targetID, PinPayload{{"into", targetAnchor}, {"from", absorbedAnchor}}, at, db);
  dropSplitPinsOfPair(targetAnchor, absorbedAnchor, db);

  std::vector<UnlinkConstraint> toReopen;
  for (const UnlinkConstraint& constraint : UnlinkConstraint::fetchAll(db)) {
    if (!constraint.isOpen()) continue;
    if (constraint.anchor == absorbedAnchor) {
      if (thingIsMemberOf(targetID, constraint.thingKey, db)) toReopen.push_back(constraint);
    } else if (constraint.anchor == targetAnchor) {
      if (thingIsMemberOf(absorbedID, constraint.thingKey, db)) toReopen.push_back(constraint);
    }
  }

  relinkAfterEdit(db, at);

  // The merge took effect only when exactly one stream carries the pair.
  const auto carriers = db.queryInt64("SELECT COUNT(*) FROM streams WHERE anchor_key IN (?, ?)",
                                      sqlArguments(targetAnchor, absorbedAnchor));
  if (carriers != 1) throwPostconditionFailed();
  const auto survivor = db.fetchOne<MergedStreamRow>(
      "SELECT id, anchor_key, name FROM streams\n"
      "WHERE anchor_key IN (?, ?) ORDER BY id LIMIT 1",
      sqlArguments(targetAnchor, absorbedAnchor), mergedStreamRow);
  if (!survivor || !survivor->id || !survivor->anchorKey || !survivor->name) throwPostconditionFailed();
  const std::int64_t survivorID = *survivor->id;
  const std::string& survivorAnchor = *survivor->anchorKey;

  const std::string& counterpart = survivorAnchor == targetAnchor ? absorbedAnchor : targetAnchor;
  std::optional<std::string> previousName;
  if (survivorAnchor == targetAnchor) {
    previousName = target->name;
  } else if (survivorAnchor == absorbedAnchor) {
    previousName = absorbed->name;
  }

  StreamEdit::insert(db, survivorID, survivorAnchor, StreamEditKind::merge, previousName, targetName,
                     counterpart, at);
  const std::int64_t mergeEditID = db.lastInsertRowId();

  if (!toReopen.empty()) {
    reopenUnlinkConstraints(toReopen, mergeEditID, at, db);
    relinkAfterEdit(db, at);
  }

  renameSurvivor(survivorID, targetName, at, db);
  StreamEdit::insert(db, survivorID, survivorAnchor, StreamEditKind::rename, *survivor->name, targetName,
                     std::nullopt, at);
  return survivorID;
}

StreamEditor::UnmergeResult StreamEditor::unmerge(std::int64_t mergeEditID,
                                                  std::string_view absorbedAnchor) const {
  try {
    return database_.write([&](Connection& db) { return split(db, mergeEditID, absorbedAnchor); });
  } catch (const StreamMutationAbortError&) {
    return UnmergeResult::stale();
  }
}

StreamEditor::UnmergeResult StreamEditor::split(Connection& db, std::int64_t mergeEditID,
                                                std::string_view absorbedAnchor) const {
  bool undoable = false;
  for (const auto& [anchor, entries] : StreamRoster::loadMergeHistory(db)) {
    for (const StreamMergeHistoryEntry& entry : entries) {
      if (entry.id == mergeEditID) undoable = entry.absorbedAnchor == absorbedAnchor && entry.canUndo;
    }
  }
  if (!undoable) return UnmergeResult::stale();

  const auto edits = StreamEdit::fetchMergesAndSplits(db);
  const auto found = std::find_if(edits.begin(), edits.end(), [&](const StreamEdit& edit) {
    return edit.id == mergeEditID && edit.kind == StreamEditKind::merge &&
           edit.counterpartAnchorKey == absorbedAnchor;
  });
  if (found == edits.end()) return UnmergeResult::stale();
  const StreamEdit& mergeEdit = *found;
  const std::string& survivorAnchor = mergeEdit.anchorKey;
  const std::string restoredAnchor(absorbedAnchor);

  const std::int64_t at = now();
  Pin::insert(PinKind::split, std::nullopt, PinPayload{{"left", survivorAnchor}, {"right", restoredAnchor}},
              at, db);
  recloseUnlinkConstraints(mergeEdit, at, db);
  relinkAfterEdit(db, at);

  std::optional<MergedStreamRow> survivor;
  std::optional<MergedStreamRow> restored;
  db.forEach("SELECT id, anchor_key, name FROM streams WHERE anchor_key IN (?, ?)",
             sqlArguments(survivorAnchor, restoredAnchor), [&](const Row& r) {
               MergedStreamRow row = mergedStreamRow(r);
               if (row.anchorKey == survivorAnchor && !survivor) survivor = row;
               if (row.anchorKey == restoredAnchor && !restored) restored = row;
             });
  if (!survivor || !survivor->id || !survivor->name || !restored || !restored->id) throwPostconditionFailed();
  const std::int64_t survivorID = *survivor->id;

  if (mergeEdit.previousValue) {
    renameSurvivor(survivorID, *mergeEdit.previousValue, at, db);
    StreamEdit::insert(db, survivorID, survivorAnchor, StreamEditKind::rename, *survivor->name,
                       *mergeEdit.previousValue, std::nullopt, at);
  }
  StreamEdit::insert(db, survivorID, survivorAnchor, StreamEditKind::split, mergeEdit.nextValue,
                     mergeEdit.previousValue, restoredAnchor, at);
  return UnmergeResult{true, survivorID, *restored->id};
}

void StreamEditor::reopenUnlinkConstraints(const std::vector<UnlinkConstraint>& constraints,
                                           std::int64_t mergeEditID, std::int64_t now, Connection& db) {
  for (const UnlinkConstraint& constraint : constraints) {
    Pin::remove(constraint.pinID, db);
    Pin::insert(PinKind::unlink, std::nullopt,
                PinPayload{{"anchor", constraint.anchor},
                           {"thing", constraint.thingKey},
                           {"reopenedTs", std::to_string(now)},
                           {"reopenedBy", std::to_string(mergeEditID)}},
                now, db);
  }
}

void StreamEditor::recloseUnlinkConstraints(const StreamEdit& mergeEdit, std::int64_t now, Connection& db) {
  const auto all = UnlinkConstraint::fetchAll(db);
  std::vector<UnlinkConstraint> selected;
  for (const UnlinkConstraint& constraint : all) {
    const bool byThisMerge = constraint.reopenedByMergeID ? *constraint.reopenedByMergeID == mergeEdit.id
                                                          : constraint.reopenedTs == mergeEdit.createdTs;
    if (byThisMerge) selected.push_back(constraint);
  }
  for (const UnlinkConstraint& constraint : selected) {
    Pin::remove(constraint.pinID, db);
    const bool removedAgain = std::any_of(all.begin(), all.end(), [&](const UnlinkConstraint& other) {
      return other.isOpen() && other.anchor == constraint.anchor && other.thingKey == constraint.thingKey;
    });
    if (!removedAgain) {
      Pin::insert(PinKind::unlink, std::nullopt,
                  PinPayload{{"anchor", constraint.anchor}, {"thing", constraint.thingKey}}, now, db);
    }
  }
}

}  // namespace orlune
