#include <algorithm>

#include "base/json_text.h"
#include "database/records/event_row.h"
#include "database/sql/connection.h"
#include "model/planning/hold_attainment_updater.h"
#include "model/streams/pin_payload.h"
#include "model/streams/stream_ownership_source.h"

namespace orlune {
namespace {

std::string hyphenFreeAnchor(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (const char c : key) {
    if (c != '-') out.push_back(c);
  }
  return out;
}

}  // namespace

std::map<std::string, std::int64_t> HoldAttainmentUpdater::streamsByAnchor(Connection& db) {
  std::map<std::string, std::int64_t> out;
  std::map<std::string, std::int64_t> hyphenFree;
  db.forEach("SELECT id, anchor_key FROM streams ORDER BY id", {}, [&](const Row& row) {
    bool wrongType = false;
    const auto id = row.int64IfInteger(0, wrongType);
    const auto key = row.textViewIfText(1, wrongType);
    if (!id || !key) return;
    out.insert_or_assign(std::string(*key), *id);
    std::string bare = hyphenFreeAnchor(*key);
    if (bare != *key) hyphenFree.emplace(std::move(bare), *id);  // the first (smallest id) stays
  });
  for (auto& [key, id] : hyphenFree) out.emplace(key, id);  // an exact key wins
  return out;
}

std::unordered_set<std::int64_t> HoldAttainmentUpdater::workStreamIDs(Connection& db) {
  std::unordered_set<std::int64_t> out;
  db.forEach("SELECT id FROM streams WHERE designation IS NULL OR designation != 'personal'", {},
             [&](const Row& row) {
               bool wrongType = false;
               if (const auto id = row.int64IfInteger(0, wrongType)) out.insert(*id);
             });
  return out;
}

std::map<std::string, HoldOverride> HoldAttainmentUpdater::holdOverrides(Connection& db) {
  std::map<std::string, HoldOverride> out;
  db.forEach("SELECT stream_id, payload FROM pins WHERE kind = 'holdOverride' ORDER BY created_ts ASC", {},
             [&](const Row& row) {
               bool wrongType = false;
               const auto payloadText = row.textViewIfText(1, wrongType);
               const auto streamID = row.int64IfInteger(0, wrongType);
               if (!payloadText || wrongType) return;  // a malformed pin decides nothing
               const PinPayload payload = decodePinPayload(*payloadText);
               const std::string* eventKey = payloadValue(payload, "eventKey");
               if (payload.empty() || !eventKey) return;
               const std::string* isHold = payloadValue(payload, "isHold");
               out.insert_or_assign(*eventKey, HoldOverride{isHold && *isHold == "true", streamID});
             });
  return out;
}

std::vector<HoldMeetingSpan> HoldAttainmentUpdater::meetingSpans(Connection& db, std::string_view day) {
  std::vector<HoldMeetingSpan> out;
  db.forEach("SELECT start_ts, end_ts, event_id FROM meeting_spans WHERE day = ?", sqlArguments(day),
             [&](const Row& row) {
               out.push_back({row.optionalInt64("start_ts").value_or(0),
                              row.optionalInt64("end_ts").value_or(0), row.optionalInt64("event_id")});
             });
  return out;
}

bool HoldAttainmentUpdater::Context::operator==(const Context& other) const {
  return streamsByAnchor == other.streamsByAnchor && workStreamIDs == other.workStreamIDs &&
         (ownership == other.ownership || *ownership == *other.ownership) && overrides == other.overrides;
}

HoldAttainmentUpdater::Context HoldAttainmentUpdater::loadContext(Connection& db,
                                                                  StreamOwnershipSource* ownership) {
  Context context;
  context.streamsByAnchor = streamsByAnchor(db);
  context.workStreamIDs = workStreamIDs(db);
  context.ownership = loadStreamOwnership(db, ownership);
  context.overrides = holdOverrides(db);
  return context;
}

HoldAttainmentUpdater::HoldDecision HoldAttainmentUpdater::holdDecision(const EventRow& event,
                                                                        const Context& context) {
  std::optional<std::int64_t> anchorStream;
  if (const auto anchors = decodeStringArray(event.anchors)) {
    for (const std::string& anchor : *anchors) {
      auto hit = context.streamsByAnchor.find(anchor);
      if (hit == context.streamsByAnchor.end()) hit = context.streamsByAnchor.find(hyphenFreeAnchor(anchor));
      if (hit != context.streamsByAnchor.end()) {
        anchorStream = hit->second;
        break;
      }
    }
  }
  if (const auto found = context.overrides.find(event.eventKey); found != context.overrides.end()) {
    if (!found->second.isHold) return {false, std::nullopt};
    return {true, found->second.intendedStreamID ? found->second.intendedStreamID : anchorStream};
  }
  const bool holdLike = event.availability == "free" || event.availability == "tentative" ||
                        (event.selfOrganized && event.attendeeCount < 2) || anchorStream.has_value();
  if (!holdLike) return {false, std::nullopt};
  return {true, anchorStream};
}

}  // namespace orlune
