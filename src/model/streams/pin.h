#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/streams/pin_kind.h"
#include "model/streams/pin_payload.h"

namespace orlune {

class Connection;

// One stored decision of the user (a row of `pins`).
//
// Every operation runs inside the database access its caller holds and
// throws the database error of a failing statement; the caller's
// transaction rolls back as a whole.
struct Pin {
  std::int64_t id = 0;
  PinKind kind = PinKind::rename;
  std::optional<std::int64_t> streamID;
  PinPayload payload;
  std::int64_t createdTs = 0;

  bool operator==(const Pin&) const = default;

  // Every readable pin, oldest first (`created_ts`, then id). Rows with a
  // missing or NULL id, kind, payload or created_ts, or an unknown kind, are
  // skipped; an undecodable payload reads as an empty map.
  static std::vector<Pin> fetchAll(Connection& db);
  // The same for the pins of one kind only, in the same order.
  static std::vector<Pin> fetchOfKind(PinKind kind, Connection& db);

  // Stores one pin and applies a pin that names a stream to its row: a
  // designation ("designation") or rename ("name", named by the user) pin
  // with its key, and every summary pin ("text", or none to clear). The new
  // id is the connection's last inserted row id. Throws StreamsFailure
  // (payloadNotUtf8) before writing anything when the payload is not valid
  // UTF-8.
  static void insert(PinKind kind, std::optional<std::int64_t> streamID, const PinPayload& payload,
                     std::int64_t createdTs, Connection& db);

  // "DELETE FROM pins WHERE id = ?".
  static void remove(std::int64_t id, Connection& db);

  // The merges as (into, from) and the splits as (left, right), in pin
  // order; quarantined pins and pins missing a key add nothing.
  struct TopologyPairs {
    std::vector<std::pair<std::string, std::string>> merges;
    std::vector<std::pair<std::string, std::string>> splits;
    bool operator==(const TopologyPairs&) const = default;
  };
  static TopologyPairs topologyPairs(Connection& db);
};

}  // namespace orlune
