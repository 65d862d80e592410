#include "model/streams/stream_edit.h"

#include <array>
#include <set>

#include "database/sql/connection.h"

namespace orlune {

namespace {

constexpr std::array<std::string_view, 8> kStreamEditKindRawValues = {
    "rename", "summary", "merge", "split", "dormant", "revived", "removeItem", "restoreItem",
};

}  // namespace

std::string_view streamEditKindRawValue(StreamEditKind kind) {
  return kStreamEditKindRawValues[static_cast<std::size_t>(kind)];
}

std::optional<StreamEditKind> streamEditKindFromRawValue(std::string_view raw) {
  for (std::size_t i = 0; i < kStreamEditKindRawValues.size(); ++i) {
    if (kStreamEditKindRawValues[i] == raw) return static_cast<StreamEditKind>(i);
  }
  return std::nullopt;
}

void StreamEdit::insert(Connection& db, std::int64_t streamID, std::string_view anchorKey,
                        StreamEditKind kind, const std::optional<std::string>& previousValue,
                        const std::optional<std::string>& nextValue,
                        const std::optional<std::string>& counterpartAnchorKey, std::int64_t createdTs) {
  db.runWith(
      "INSERT INTO stream_edits (\n"
      "    stream_id, anchor_key, kind, previous_value, next_value,\n"
      "    counterpart_anchor_key, created_ts\n"
      ") VALUES (?, ?, ?, ?, ?, ?, ?)",
      streamID, anchorKey, streamEditKindRawValue(kind), previousValue, nextValue, counterpartAnchorKey,
      createdTs);
}

std::optional<StreamEdit> StreamEdit::decode(const Row& row) {
  for (const char* column : {"id", "stream_id", "anchor_key", "kind", "created_ts"}) {
    if (row.isNull(column)) return std::nullopt;
  }
  try {
    const auto kind = streamEditKindFromRawValue(row.text("kind"));
    if (!kind) return std::nullopt;
    StreamEdit edit;
    edit.id = row.int64("id");
    edit.streamID = row.int64("stream_id");
    edit.anchorKey = row.text("anchor_key");
    edit.kind = *kind;
    edit.previousValue = row.optionalText("previous_value");
    edit.nextValue = row.optionalText("next_value");
    edit.counterpartAnchorKey = row.optionalText("counterpart_anchor_key");
    edit.createdTs = row.int64("created_ts");
    return edit;
  } catch (const DecodingError&) {
    return std::nullopt;
  }
}

std::vector<StreamEdit> StreamEdit::decodeRows(Connection& db, std::string_view sql,
                                               const SqlArguments& arguments) {
  std::vector<StreamEdit> out;
  db.forEach(sql, arguments, [&](const Row& row) {
    if (auto edit = decode(row)) out.push_back(std::move(*edit));
  });
  return out;
}

std::vector<StreamEdit> StreamEdit::fetchMergesAndSplits(Connection& db) {
  return decodeRows(db, kMergeAndSplitQuery);
}

std::optional<std::int64_t> StreamEdit::currentStreamID(std::string_view anchorKey, Connection& db) {
  std::string current(anchorKey);
  std::set<std::string> visited{current};
  while (true) {
    if (auto id = db.queryInt64("SELECT id FROM streams WHERE anchor_key = ?", sqlArguments(current)))
      return id;
    auto survivor = db.queryText(
        "SELECT anchor_key FROM stream_edits\n"
        "WHERE kind = ? AND counterpart_anchor_key = ?\n"
        "ORDER BY id DESC LIMIT 1",
        sqlArguments("merge", current));
    if (!survivor) return std::nullopt;
    if (!visited.insert(*survivor).second) return std::nullopt;  // a cycle
    current = std::move(*survivor);
  }
}

}  // namespace orlune
