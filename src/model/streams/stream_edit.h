#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sql/sql_value.h"

namespace orlune {

class Connection;
class Row;

// What happened to a stream's identity; the raw value is the case name.
enum class StreamEditKind : std::uint8_t {
  rename,
  summary,
  merge,
  split,
  dormant,
  revived,
  removeItem,
  restoreItem,
};

std::string_view streamEditKindRawValue(StreamEditKind kind);
std::optional<StreamEditKind> streamEditKindFromRawValue(std::string_view raw);

// One row of the append-only stream edit log (`stream_edits`).
//
// Every operation runs inside the database access its caller holds and
// throws the database error; an edit written in the same write as the change
// it records rolls back with it.
struct StreamEdit {
  std::int64_t id = 0;
  std::int64_t streamID = 0;
  std::string anchorKey;
  StreamEditKind kind = StreamEditKind::rename;
  std::optional<std::string> previousValue;
  std::optional<std::string> nextValue;
  std::optional<std::string> counterpartAnchorKey;
  std::int64_t createdTs = 0;

  bool operator==(const StreamEdit&) const = default;

  // Appends one row; absent values are stored as NULL.
  static void insert(Connection& db, std::int64_t streamID, std::string_view anchorKey, StreamEditKind kind,
                     const std::optional<std::string>& previousValue,
                     const std::optional<std::string>& nextValue,
                     const std::optional<std::string>& counterpartAnchorKey, std::int64_t createdTs);

  // One fetched row; none, silently, when id, stream_id, anchor_key, kind or
  // created_ts is missing or NULL or the kind is unknown.
  static std::optional<StreamEdit> decode(const Row& row);
  // Runs a query over `stream_edits` and decodes its rows in order.
  static std::vector<StreamEdit> decodeRows(Connection& db, std::string_view sql,
                                            const SqlArguments& arguments = {});

  // The merge and split rows that name their counterpart, oldest first: the
  // rows a stream's merge history is built from.
  static constexpr std::string_view kMergeAndSplitQuery =
      "SELECT * FROM stream_edits\n"
      "WHERE kind IN ('merge', 'split')\n"
      "  AND counterpart_anchor_key IS NOT NULL\n"
      "ORDER BY created_ts ASC, id ASC";
  static std::vector<StreamEdit> fetchMergesAndSplits(Connection& db);

  // The id of the stream that carries the anchor now: its own stream, or the
  // survivor of the latest merge that absorbed it, followed through later
  // merges; none when the chain ends without a stream or comes back to an
  // anchor it already passed.
  static std::optional<std::int64_t> currentStreamID(std::string_view anchorKey, Connection& db);
};

// One merge as the stream pages list it.
struct StreamMergeHistoryEntry {
  std::int64_t id = 0;  // the merge row's id (also what a reopened unlink pin names)
  std::string survivorAnchor;
  std::string absorbedAnchor;
  std::int64_t createdTs = 0;
  bool isActive = false;  // no later split with the same counterpart undid it
  bool canUndo = false;   // the most recent active merge of its stream's list

  bool operator==(const StreamMergeHistoryEntry&) const = default;
};

}  // namespace orlune
