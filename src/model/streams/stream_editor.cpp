#include "model/streams/stream_editor.h"

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/row.h"
#include "model/streams/non_empty_trimmed.h"
#include "model/streams/pin.h"
#include "model/streams/stream_edit.h"
#include "model/streams/stream_linker.h"

namespace orlune {

namespace {

struct EditedStreamRow {
  std::string anchorKey;
  std::string name;
};

// The stream's anchor key and name; none when the row is missing or either
// column is NULL.
std::optional<EditedStreamRow> editedStreamRow(Connection& db, std::int64_t streamID) {
  auto row = db.fetchOne<std::optional<EditedStreamRow>>(
      "SELECT anchor_key, name FROM streams WHERE id = ?", sqlArguments(streamID),
      [](const Row& r) -> std::optional<EditedStreamRow> {
        auto anchor = r.optionalText("anchor_key");
        auto name = r.optionalText("name");
        if (!anchor || !name) return std::nullopt;
        return EditedStreamRow{std::move(*anchor), std::move(*name)};
      });
  return row ? *row : std::nullopt;
}

void deleteStreamPinsOfKind(Connection& db, PinKind kind, std::int64_t streamID) {
  db.runWith("DELETE FROM pins WHERE kind = ? AND stream_id = ?", std::string(pinKindRawValue(kind)),
             streamID);
}

}  // namespace

std::vector<StreamEditor::Candidate> StreamEditor::candidates(std::int64_t streamID) const {
  return database_.read([&](Connection& db) {
    std::vector<Candidate> out;
    db.forEach(
        "SELECT id, name FROM streams\n"
        "WHERE id != ? AND status = 'active'\n"
        "ORDER BY name COLLATE NOCASE, id",
        sqlArguments(streamID), [&](const Row& row) {
          auto id = row.optionalInt64("id");
          auto name = row.optionalText("name");
          if (id && name) out.push_back(Candidate{*id, std::move(*name)});
        });
    return out;
  });
}

bool StreamEditor::rename(std::int64_t streamID, std::string_view name) const {
  const auto trimmed = nonEmptyTrimmed(name);
  if (!trimmed) return false;
  return database_.write([&](Connection& db) {
    const auto stream = editedStreamRow(db, streamID);
    // A pin for a stream that does not exist would rename whichever stream
    // later takes its id.
    if (!stream) return false;
    deleteStreamPinsOfKind(db, PinKind::rename, streamID);
    Pin::insert(PinKind::rename, streamID, PinPayload{{"name", *trimmed}}, now(), db);
    StreamEdit::insert(db, streamID, stream->anchorKey, StreamEditKind::rename, stream->name, *trimmed,
                       std::nullopt, now());
    return true;
  });
}

void StreamEditor::setSummary(std::int64_t streamID, std::string_view text) const {
  const auto next = nonEmptyTrimmed(text);
  database_.write([&](Connection& db) {
    const auto previous =
        db.queryText("SELECT summary_override FROM streams WHERE id = ?", sqlArguments(streamID));
    deleteStreamPinsOfKind(db, PinKind::summary, streamID);
    if (next) {
      Pin::insert(PinKind::summary, streamID, PinPayload{{"text", *next}}, now(), db);
    } else {
      db.runWith("UPDATE streams SET summary_override = NULL WHERE id = ?", streamID);
    }
    if (previous == next) return;
    const auto stream = editedStreamRow(db, streamID);
    if (!stream) return;
    StreamEdit::insert(db, streamID, stream->anchorKey, StreamEditKind::summary, previous, next, std::nullopt,
                       now());
  });
}

void StreamEditor::setDesignation(std::int64_t streamID, std::optional<Designation> designation) const {
  database_.write([&](Connection& db) {
    deleteStreamPinsOfKind(db, PinKind::designation, streamID);
    if (designation) {
      Pin::insert(PinKind::designation, streamID,
                  PinPayload{{"designation", std::string(designationRawValue(*designation))}}, now(), db);
    } else {
      db.runWith("UPDATE streams SET designation = NULL WHERE id = ?", streamID);
    }
  });
}

void StreamEditor::relinkAfterEdit(Connection& db, std::int64_t now) const {
  linker_.relinkAndRecomputeChangedDays(db, now, calendar_);
  StreamLinker::storeFingerprint(db);
}

}  // namespace orlune
