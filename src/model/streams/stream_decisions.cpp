#include "model/streams/stream_decisions.h"

#include <string>

#include "base/unicode_text.h"
#include "database/sql/connection.h"
#include "model/streams/non_empty_trimmed.h"
#include "model/streams/pin.h"
#include "model/streams/stream_edit.h"

namespace orlune::StreamDecisions {

namespace {

struct DecidedStream {
  std::string anchorKey;
  std::string name;
  std::optional<std::string> summaryOverride;
};

std::optional<DecidedStream> readDecidedStream(Connection& db, std::int64_t streamID) {
  std::optional<DecidedStream> out;
  db.forEach(
      "SELECT anchor_key, name, summary_override FROM streams WHERE id = ?", sqlArguments(streamID),
      [&](const Row& row) {
        if (out || row.isNull("anchor_key") || row.isNull("name")) return;
        out = DecidedStream{row.text("anchor_key"), row.text("name"), row.optionalText("summary_override")};
      });
  return out;
}

// The user's text repaired where it is not UTF-8, then trimmed.
std::optional<std::string> decidedText(std::string_view text) { return nonEmptyTrimmed(sanitizeUtf8(text)); }

void deleteStreamPins(Connection& db, PinKind kind, std::int64_t streamID) {
  db.runWith("DELETE FROM pins WHERE kind = ? AND stream_id = ?", pinKindRawValue(kind), streamID);
}

}  // namespace

bool rename(Connection& db, std::int64_t streamID, std::string_view name, std::int64_t nowMs) {
  const auto trimmed = decidedText(name);
  if (!trimmed) return false;
  const auto stream = readDecidedStream(db, streamID);
  if (!stream) return false;
  deleteStreamPins(db, PinKind::rename, streamID);
  Pin::insert(PinKind::rename, streamID, {{"name", *trimmed}}, nowMs, db);
  StreamEdit::insert(db, streamID, stream->anchorKey, StreamEditKind::rename, stream->name, *trimmed,
                     std::nullopt, nowMs);
  return true;
}

bool setSummary(Connection& db, std::int64_t streamID, std::string_view text, std::int64_t nowMs) {
  const auto stream = readDecidedStream(db, streamID);
  if (!stream) return false;
  const auto trimmed = decidedText(text);
  deleteStreamPins(db, PinKind::summary, streamID);
  if (trimmed) {
    Pin::insert(PinKind::summary, streamID, {{"text", *trimmed}}, nowMs, db);
  } else {
    db.runWith("UPDATE streams SET summary_override = NULL WHERE id = ?", streamID);
  }
  if (stream->summaryOverride != trimmed) {
    StreamEdit::insert(db, streamID, stream->anchorKey, StreamEditKind::summary, stream->summaryOverride,
                       trimmed, std::nullopt, nowMs);
  }
  return true;
}

bool setDesignation(Connection& db, std::int64_t streamID, std::optional<Designation> designation,
                    std::int64_t nowMs) {
  if (!readDecidedStream(db, streamID)) return false;
  deleteStreamPins(db, PinKind::designation, streamID);
  if (designation) {
    Pin::insert(PinKind::designation, streamID,
                {{"designation", std::string(designationRawValue(*designation))}}, nowMs, db);
  } else {
    db.runWith("UPDATE streams SET designation = NULL WHERE id = ?", streamID);
  }
  return true;
}

}  // namespace orlune::StreamDecisions
