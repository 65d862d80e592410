// Taking a thing out of a stream and putting it back.

#include "database/sql/connection.h"
#include "model/streams/pin.h"
#include "model/streams/stream_edit.h"
#include "model/streams/stream_editor.h"

namespace orlune {

std::optional<std::int64_t> StreamEditor::removeItem(Connection& db, std::int64_t streamID,
                                                     std::int64_t thingID) const {
  const auto anchor = db.queryText("SELECT anchor_key FROM streams WHERE id = ?", sqlArguments(streamID));
  if (!anchor) return std::nullopt;
  const auto thingKey = db.queryText("SELECT identity_key FROM things WHERE id = ?", sqlArguments(thingID));
  if (!thingKey) return std::nullopt;
  for (const UnlinkConstraint& constraint : UnlinkConstraint::fetchAll(db)) {
    if (constraint.isOpen() && constraint.anchor == *anchor && constraint.thingKey == *thingKey)
      return constraint.pinID;
  }

  const std::int64_t at = now();
  Pin::insert(PinKind::unlink, std::nullopt, PinPayload{{"anchor", *anchor}, {"thing", *thingKey}}, at, db);
  const std::int64_t pinID = db.lastInsertRowId();
  relinkAfterEdit(db, at);
  StreamEdit::insert(db, streamID, *anchor, StreamEditKind::removeItem, std::nullopt, *thingKey, std::nullopt,
                     at);
  return pinID;
}

bool StreamEditor::restoreItem(Connection& db, std::int64_t pinID) const {
  std::optional<UnlinkConstraint> removal;
  for (UnlinkConstraint& constraint : UnlinkConstraint::fetchAll(db)) {
    if (constraint.pinID == pinID) {
      removal = std::move(constraint);
      break;
    }
  }
  if (!removal) return false;
  const auto streamID = StreamEdit::currentStreamID(removal->anchor, db);
  if (!streamID) return false;

  const std::int64_t at = now();
  Pin::remove(pinID, db);
  relinkAfterEdit(db, at);
  StreamEdit::insert(db, *streamID, removal->anchor, StreamEditKind::restoreItem, removal->thingKey,
                     std::nullopt, std::nullopt, at);
  return true;
}

}  // namespace orlune
