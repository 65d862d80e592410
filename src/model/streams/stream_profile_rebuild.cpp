#include "model/streams/stream_profile_rebuild.h"

#include <map>
#include <unordered_map>
#include <unordered_set>

#include "database/sql/connection.h"
#include "model/streams/block_span_rows.h"
#include "model/streams/profile_week.h"
#include "model/streams/stream_ownership.h"
#include "settings/meta_store.h"

namespace orlune {
namespace {

struct RebuiltStreamProfile {
  std::map<int, double> hours;
  std::unordered_set<std::string> days;
  std::int64_t lastEvidence = 0;
};

}  // namespace

void rebuildStreamProfiles(Connection& db, const StreamOwnershipSnapshot& ownership, std::int64_t now,
                           const Calendar& calendar, int firstWeekday, bool updateStatus) {
  std::unordered_map<std::int64_t, RebuiltStreamProfile> profiles;
  // Slots repeat: one calendar lookup per quarter hour of history (zone
  // offsets and their changes fall on quarter hours).
  std::unordered_map<std::int64_t, int> slotOfQuarter;
  forEachBlockSpan(db, "SELECT thing_id, start_ts, end_ts, day FROM blocks WHERE thing_id IS NOT NULL", {},
                   [&](const BlockSpanRow& span) {
                     const auto owner = ownership.owner(span.thingID, span.startMs, span.endMs);
                     if (!owner) return;
                     auto& profile = profiles[*owner];
                     if (span.endMs <= now) {
                       auto slot = slotOfQuarter.find(ProfileWeek::quarterHourOf(span.startMs));
                       if (slot == slotOfQuarter.end())
                         slot = slotOfQuarter
                                    .emplace(ProfileWeek::quarterHourOf(span.startMs),
                                             ProfileWeek::hourOfWeek(span.startMs, calendar, firstWeekday))
                                    .first;
                       profile.hours[slot->second] +=
                           ProfileWeek::decayedHours(span.startMs, span.endMs, now);
                     }
                     profile.lastEvidence = std::max(profile.lastEvidence, span.endMs);
                     profile.days.emplace(span.day);
                   });

  db.execute("DELETE FROM stream_profile");
  for (const auto& [streamID, profile] : profiles) {
    for (const auto& [slot, weight] : profile.hours)
      db.runWith("INSERT INTO stream_profile (stream_id, hour_of_week, weight)\nVALUES (?, ?, ?)", streamID,
                 static_cast<std::int64_t>(slot), weight);
  }
  db.execute("UPDATE streams SET observation_days = 0");
  for (const auto& [streamID, profile] : profiles)
    db.runWith("UPDATE streams SET observation_days = ? WHERE id = ?",
               static_cast<std::int64_t>(profile.days.size()), streamID);

  MetaStore::setValue(MetaKey::modelUpdatedWeek, ProfileWeek::weekKey(now, calendar), db);
  MetaStore::setValue(MetaKey::modelAbsorbedThrough, std::to_string(now), db);

  if (!updateStatus) return;
  std::vector<std::int64_t> ids;
  db.forEach("SELECT id FROM streams", {}, [&](const Row& row) {
    if (!row.isNull("id")) ids.push_back(row.int64("id"));
  });
  for (const auto id : ids) {
    const auto found = profiles.find(id);
    const std::int64_t last = found == profiles.end() ? 0 : found->second.lastEvidence;
    const bool active = last >= now - ProfileWeek::kDormancyMs;
    db.runWith("UPDATE streams SET last_evidence_ts = ?, status = ? WHERE id = ?", last,
               std::string(active ? "active" : "dormant"), id);
  }
}

}  // namespace orlune
