#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "base/logger.h"
#include "database/sql/connection.h"
#include "model/streams/pin.h"
#include "model/streams/stream_rederivation.h"
#include "model/streams/streams_error.h"

namespace orlune {
namespace {

// The payload keys of a pin kind that hold stream anchor keys, in order.
std::span<const std::string_view> anchorPayloadKeys(PinKind kind) {
  static constexpr std::array<std::string_view, 2> kMergeKeys{"into", "from"};
  static constexpr std::array<std::string_view, 2> kSplitKeys{"left", "right"};
  static constexpr std::array<std::string_view, 1> kUnlinkKeys{"anchor"};
  switch (kind) {
    case PinKind::merge:
      return kMergeKeys;
    case PinKind::split:
      return kSplitKeys;
    case PinKind::unlink:
      return kUnlinkKeys;
    default:
      return {};
  }
}

std::string encodeRekeyedPayload(const PinPayload& payload) {
  try {
    return encodePinPayload(payload);
  } catch (const StreamsFailure&) {
    return "";
  }
}

}  // namespace

void StreamRederivation::quarantinePins(Connection& db, const AnchorResolution& resolution,
                                        const Logger& logger) {
  for (const auto& pin : Pin::fetchAll(db)) {
    const auto keys = anchorPayloadKeys(pin.kind);
    if (keys.empty()) continue;
    bool failed = false;
    PinPayload updated = pin.payload;
    for (const auto key : keys) {
      const auto* value = payloadValue(pin.payload, key);
      const auto resolved = value ? resolution.resolve(*value) : std::nullopt;
      if (!resolved) {
        failed = true;
        continue;
      }
      updated[std::string(key)] = *resolved;
    }
    if (failed) {
      if (isQuarantinedPayload(pin.payload)) continue;
      updated = pin.payload;
      updated["quarantined"] = "true";
      logger.error(LogCategory::Model,
                   "Pin " + std::to_string(pin.id) + " quarantined: a stream anchor key no longer resolves");
    } else {
      updated.erase("quarantined");
    }
    if (updated == pin.payload) continue;
    db.runWith("UPDATE pins SET payload = ? WHERE id = ?", encodeRekeyedPayload(updated), pin.id);
  }
}

std::vector<StreamRederivation::DiscardedStream> StreamRederivation::rekeyStreams(
    Connection& db, const AnchorResolution& resolution) {
  std::unordered_set<std::int64_t> pinnedIDs;
  std::set<std::string> pinnedAnchors;
  for (const auto& pin : Pin::fetchAll(db)) {
    if (pin.streamID) pinnedIDs.insert(*pin.streamID);
    if (isQuarantinedPayload(pin.payload)) continue;
    for (const auto key : anchorPayloadKeys(pin.kind))
      if (const auto* value = payloadValue(pin.payload, key)) pinnedAnchors.insert(*value);
  }

  struct StreamKeyRow {
    std::int64_t id;
    std::string anchorKey;
    bool namedByUser;
  };
  std::vector<StreamKeyRow> rows;
  db.forEach("SELECT id, anchor_key, named_by FROM streams ORDER BY id", {}, [&](const Row& row) {
    auto id = row.optionalInt64("id");
    auto key = row.optionalText("anchor_key");
    if (!id || !key) return;
    rows.push_back(
        {*id, std::move(*key), row.optionalText("named_by") == std::optional<std::string>("user")});
  });

  std::vector<DiscardedStream> discarded;
  for (const auto& stream : rows) {
    const auto resolved = resolution.resolve(stream.anchorKey);
    const bool stays = stream.namedByUser || pinnedIDs.contains(stream.id) ||
                       pinnedAnchors.contains(stream.anchorKey) ||
                       (resolved && pinnedAnchors.contains(*resolved));
    if (!stays) {
      discarded.push_back({stream.id, stream.anchorKey});
      continue;
    }
    if (!resolved || *resolved == stream.anchorKey) continue;
    const auto count =
        db.queryInt64("SELECT COUNT(*) FROM streams WHERE anchor_key = ?", sqlArguments(*resolved));
    if (count.value_or(0) == 0)
      db.runWith("UPDATE streams SET anchor_key = ? WHERE id = ?", *resolved, stream.id);
  }

  std::stable_sort(discarded.begin(), discarded.end(),
                   [](const DiscardedStream& a, const DiscardedStream& b) { return a.id < b.id; });
  for (const auto& stream : discarded) {
    db.runWith("DELETE FROM streams WHERE id = ?", stream.id);
    db.runWith("DELETE FROM stream_profile WHERE stream_id = ?", stream.id);
  }
  db.run("DELETE FROM stream_membership");
  db.run("DELETE FROM stream_membership_evidence");
  return discarded;
}

}  // namespace orlune
