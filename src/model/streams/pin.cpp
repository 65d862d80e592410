#include "model/streams/pin.h"

#include "database/sql/connection.h"

namespace orlune {

namespace {

std::optional<Pin> decodePinRow(const Row& row) {
  if (row.isNull("id") || row.isNull("kind") || row.isNull("payload") || row.isNull("created_ts")) {
    return std::nullopt;
  }
  try {
    const auto kind = pinKindFromRawValue(row.text("kind"));
    if (!kind) return std::nullopt;
    Pin pin;
    pin.id = row.int64("id");
    pin.kind = *kind;
    pin.streamID = row.optionalInt64("stream_id");
    pin.payload = decodePinPayload(row.text("payload"));
    pin.createdTs = row.int64("created_ts");
    return pin;
  } catch (const DecodingError&) {
    return std::nullopt;  // a value of the wrong type: the row is unreadable
  }
}

}  // namespace

std::vector<Pin> Pin::fetchAll(Connection& db) {
  std::vector<Pin> pins;
  // The id breaks ties between decisions made in the same millisecond, so
  // every reader sees one order.
  db.forEach("SELECT * FROM pins ORDER BY created_ts ASC, id ASC", {}, [&](const Row& row) {
    if (auto pin = decodePinRow(row)) pins.push_back(std::move(*pin));
  });
  return pins;
}

std::vector<Pin> Pin::fetchOfKind(PinKind kind, Connection& db) {
  std::vector<Pin> pins;
  db.forEach("SELECT * FROM pins WHERE kind = ? ORDER BY created_ts ASC, id ASC",
             sqlArguments(pinKindRawValue(kind)), [&](const Row& row) {
               if (auto pin = decodePinRow(row)) pins.push_back(std::move(*pin));
             });
  return pins;
}

void Pin::insert(PinKind kind, std::optional<std::int64_t> streamID, const PinPayload& payload,
                 std::int64_t createdTs, Connection& db) {
  const std::string json = encodePinPayload(payload);
  db.runWith("INSERT INTO pins (kind, stream_id, payload, created_ts) VALUES (?, ?, ?, ?)",
             pinKindRawValue(kind), streamID, json, createdTs);
  if (!streamID) return;
  switch (kind) {
    case PinKind::designation:
      if (const std::string* value = payloadValue(payload, "designation")) {
        db.runWith("UPDATE streams SET designation = ? WHERE id = ?", *value, *streamID);
      }
      break;
    case PinKind::summary:
      db.runWith(
          "UPDATE streams SET summary_override = ? WHERE id = ?",
          [&]() -> std::optional<std::string> {
            const std::string* text = payloadValue(payload, "text");
            return text ? std::optional<std::string>(*text) : std::nullopt;
          }(),
          *streamID);
      break;
    case PinKind::rename:
      if (const std::string* name = payloadValue(payload, "name")) {
        db.runWith("UPDATE streams SET name = ?, named_by = 'user' WHERE id = ?", *name, *streamID);
      }
      break;
    default:
      break;
  }
}

void Pin::remove(std::int64_t id, Connection& db) { db.runWith("DELETE FROM pins WHERE id = ?", id); }

Pin::TopologyPairs Pin::topologyPairs(Connection& db) {
  TopologyPairs pairs;
  for (const Pin& pin : fetchAll(db)) {
    if (isQuarantinedPayload(pin.payload)) continue;
    if (pin.kind == PinKind::merge) {
      const std::string* into = payloadValue(pin.payload, "into");
      const std::string* from = payloadValue(pin.payload, "from");
      if (into && from) pairs.merges.emplace_back(*into, *from);
    } else if (pin.kind == PinKind::split) {
      const std::string* left = payloadValue(pin.payload, "left");
      const std::string* right = payloadValue(pin.payload, "right");
      if (left && right) pairs.splits.emplace_back(*left, *right);
    }
  }
  return pairs;
}

}  // namespace orlune
