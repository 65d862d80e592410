#include "model/streams/weekly_update.h"

#include <cmath>
#include <unordered_set>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/streams/block_span_rows.h"
#include "model/streams/profile_week.h"
#include "model/streams/stream_ownership.h"
#include "settings/meta_store.h"

namespace orlune {

bool WeeklyUpdate::run(std::int64_t fallback, const std::optional<std::string>& weekKey) {
  const std::int64_t now = clock_();
  const auto stored = MetaStore(database_).modelAbsorbedThrough();
  const std::int64_t since = stored ? *stored : (fallback > 0 ? fallback : now);
  const std::int64_t weeks = ProfileWeek::wholeWeeks(since, now);

  const auto ownership = database_.read([](Connection& c) { return StreamOwnershipSnapshot::load(c); });
  const std::int64_t streams = database_.read([](Connection& c) { return streamCount(c); });
  const auto contributions =
      database_.read([&](Connection& c) { return absorbBlocks(c, ownership, fallback, now); });
  const auto days = database_.read([&](Connection& c) { return observationDaysByStream(c, ownership); });
  database_.write([&](Connection& c) { apply(c, weeks, contributions, days, now, weekKey, streams); });
  return streams > 0;
}

WeeklyUpdate::Contributions WeeklyUpdate::absorbBlocks(Connection& db,
                                                       const StreamOwnershipSnapshot& ownership,
                                                       std::int64_t lowerBound, std::int64_t now) const {
  Contributions contributions;
  db.forEach(
      "SELECT start_ts, end_ts, thing_id FROM blocks\n"
      "WHERE thing_id IS NOT NULL AND end_ts > ? AND end_ts <= ?",
      sqlArguments(lowerBound, now), [&](const Row& row) {
        bool wrongType = false;
        const auto start = row.int64IfInteger(0, wrongType);
        const auto end = row.int64IfInteger(1, wrongType);
        const auto thing = row.int64IfInteger(2, wrongType);
        if (!start || !end || !thing) return;
        const auto owner = ownership.owner(*thing, *start, *end);
        if (!owner) return;
        auto& contribution = contributions[*owner];
        contribution.lastEnd = std::max(contribution.lastEnd, *end);
        contribution.hours[ProfileWeek::hourOfWeek(*start, calendar_, firstWeekday_)] +=
            ProfileWeek::decayedHours(*start, *end, now);
      });
  return contributions;
}

WeeklyUpdate::ObservationDays WeeklyUpdate::observationDaysByStream(
    Connection& db, const StreamOwnershipSnapshot& ownership) {
  std::unordered_map<std::int64_t, std::unordered_set<std::string>> days;
  forEachBlockSpan(db, "SELECT thing_id, start_ts, end_ts, day FROM blocks\nWHERE thing_id IS NOT NULL", {},
                   [&](const BlockSpanRow& span) {
                     if (const auto owner = ownership.owner(span.thingID, span.startMs, span.endMs))
                       days[*owner].emplace(span.day);
                   });
  ObservationDays counts;
  for (const auto& [stream, set] : days) counts[stream] = static_cast<std::int64_t>(set.size());
  return counts;
}

std::int64_t WeeklyUpdate::streamCount(Connection& db) {
  return db.queryInt64("SELECT COUNT(*) FROM streams").value_or(0);
}

void WeeklyUpdate::apply(Connection& db, std::int64_t weeks, const Contributions& contributions,
                         const ObservationDays& days, std::int64_t now,
                         const std::optional<std::string>& weekKey, std::int64_t streamCount) {
  db.runWith("UPDATE stream_profile SET weight = weight * ?",
             std::pow(ProfileWeek::kWeeklyDecay, static_cast<double>(weeks)));
  for (const auto& [stream, contribution] : contributions) {
    for (const auto& [slot, hours] : contribution.hours)
      db.runWith(
          "INSERT INTO stream_profile (stream_id, hour_of_week, weight)\n"
          "VALUES (?, ?, ?)\n"
          "ON CONFLICT(stream_id, hour_of_week)\n"
          "    DO UPDATE SET weight = weight + excluded.weight",
          stream, static_cast<std::int64_t>(slot), hours);
    db.runWith(
        "UPDATE streams SET\n"
        "    last_evidence_ts = MAX(last_evidence_ts, ?),\n"
        "    status = 'active'\n"
        "WHERE id = ?",
        contribution.lastEnd, stream);
  }
  for (const auto& [stream, count] : days)
    db.runWith("UPDATE streams SET observation_days = ? WHERE id = ?", count, stream);
  db.runWith("UPDATE streams SET status = 'dormant' WHERE last_evidence_ts < ?",
             now - ProfileWeek::kDormancyMs);
  if (weekKey && streamCount >= 1) {
    MetaStore::setValue(MetaKey::modelUpdatedWeek, *weekKey, db);
    MetaStore::setValue(MetaKey::modelAbsorbedThrough, std::to_string(now), db);
  }
}

}  // namespace orlune
