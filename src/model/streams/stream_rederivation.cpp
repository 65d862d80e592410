#include "model/streams/stream_rederivation.h"

#include <algorithm>
#include <array>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_set>

#include "base/logger.h"
#include "database/meta_table.h"
#include "database/queries/day_queries.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/derived_day_services.h"
#include "database/upkeep/held_day_work.h"
#include "model/streams/model_update_scheduler.h"
#include "model/streams/stream_absorption.h"
#include "model/streams/stream_linker.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_profile_rebuild.h"

namespace orlune {
namespace {

constexpr std::string_view kRederivedMarkerKey = "streamModelRederived";
constexpr std::string_view kTaskGroupsRederivedKey = "taskGroupsRederived";
constexpr std::size_t kRederiveTopStreamLimit = 5;

struct RederiveTopStream {
  std::int64_t id = 0;
  std::int64_t ms = 0;
};

// The stored top streams; text that is not an array of {"id", "ms"} integer
// objects reads as none.
std::vector<RederiveTopStream> decodeRederiveTopStreams(const std::string& text) {
  const auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) return {};
  std::vector<RederiveTopStream> out;
  for (const auto& element : parsed) {
    if (!element.is_object()) return {};
    const auto id = element.find("id");
    const auto ms = element.find("ms");
    if (id == element.end() || ms == element.end() || !id->is_number_integer() || !ms->is_number_integer())
      return {};
    out.push_back({id->get<std::int64_t>(), ms->get<std::int64_t>()});
  }
  return out;
}

std::string encodeRederiveTopStreams(const std::vector<RederiveTopStream>& streams) {
  nlohmann::json array = nlohmann::json::array();
  for (const auto& stream : streams) array.push_back({{"id", stream.id}, {"ms", stream.ms}});
  try {
    return array.dump();
  } catch (const nlohmann::json::exception&) {
    return "[]";
  }
}

std::vector<std::string> rederiveDayList(Connection& db, std::string_view sql) {
  std::vector<std::string> days;
  db.forEach(sql, {}, [&](const Row& row) {
    if (auto day = row.optionalText("day")) days.push_back(std::move(*day));
  });
  return days;
}

}  // namespace

bool StreamRederivation::rederiveIfNeeded(const Progress& progress) {
  try {
    const auto marker = database_.read([](Connection& c) { return readMetaValue(c, kRederivedMarkerKey); });
    if (marker && *marker == kModelVersion) return false;
    if (legacyAdoptionPending_ && legacyAdoptionPending_()) return false;
    const std::int64_t now = clock_();
    const Calendar calendar = calendar_;
    database_.write([&](Connection& c) { return runAndMark(c, now, calendar, progress); });
    return true;
  } catch (const std::exception& error) {
    dependencies_.logger.error(LogCategory::Model, std::string("Stream re-derivation failed (") +
                                                       error.what() + "); retrying next launch");
    return false;
  }
}

std::int64_t StreamRederivation::runAndMark(Connection& db, std::int64_t now, const Calendar& calendar,
                                            const Progress& progress) {
  // Every day is rewritten in this one write.
  HeldDayWork days(db);
  run(db, now, calendar, progress);
  days.runHeld();
  db.runWith(
      "INSERT INTO meta (key, value)\nVALUES (?, ?)\nON CONFLICT(key) DO UPDATE SET value = excluded.value",
      kRederivedMarkerKey, kModelVersion);
  db.runWith("UPDATE craft_evidence_state\nSET revision = revision + 1, updated_at = ? WHERE id = 1", now);
  return db.queryInt64("SELECT revision FROM craft_evidence_state WHERE id = 1").value_or(0);
}

void StreamRederivation::run(Connection& db, std::int64_t now, const Calendar& calendar,
                             const Progress& progress) {
  const auto step = [&](int number) {
    if (progress) progress(number, kStepCount);
  };
  step(1);
  const auto reanchoring = reanchorThings(db);
  if (reanchoring.ownerless > 0)
    dependencies_.logger.info(LogCategory::Model, "Repository re-derivation left " +
                                                      std::to_string(reanchoring.ownerless) +
                                                      " ownerless identities unlinked");
  step(2);
  auto live = liveAnchors(db);
  step(3);
  const auto resolution = anchorResolution(std::move(live), reanchoring.remap);
  step(4);
  quarantinePins(db, resolution, dependencies_.logger);
  step(5);
  const auto discarded = rekeyStreams(db, resolution);
  step(6);
  dependencies_.linker.relink(db, now, calendar);
  step(7);
  step(8);
  StreamLinker::storeFingerprint(db);  // deletes the dirty flag, then stores the fingerprint
  step(9);
  const auto map = replacementStreamIDs(db, discarded, resolution);
  step(10);
  remapStreamIDs(db, map, dependencies_.attributions);
  step(11);
  remapRollupTopStreams(db, map, now, calendar, dependencies_.rollups);
  step(12);
  const auto ownership = StreamOwnershipSnapshot::load(db);
  step(13);
  recomputeHoldAttainment(db, now, dependencies_.holds);
  step(14);
  rebuildStreamProfiles(db, ownership, now, calendar, firstWeekday_, true);
  step(15);
  deleteMetaValue(db, kTaskGroupsRederivedKey);
}

StreamRederivation::StreamIDMap StreamRederivation::replacementStreamIDs(
    Connection& db, const std::vector<DiscardedStream>& discarded, const AnchorResolution& resolution) {
  StreamIDMap map;
  for (const auto& stream : discarded) {
    const auto key = resolution.resolve(stream.anchorKey);
    if (!key) continue;
    if (const auto id = db.queryInt64("SELECT id FROM streams WHERE anchor_key = ?", sqlArguments(*key)))
      map[stream.id] = *id;
  }
  return map;
}

void StreamRederivation::remapStreamIDs(Connection& db, const StreamIDMap& map,
                                        StreamAttributionMerger& attributions) {
  // Fixed table names of our own schema; every value is bound.
  static constexpr std::array<std::string_view, 3> kTables{"hold_attainment", "craft_proposals",
                                                           "craft_attainment_seeds"};
  for (const auto table : kTables) {
    const std::string move =
        "UPDATE " + std::string(table) + " SET intended_stream_id = ? WHERE intended_stream_id = ?";
    for (const auto& [oldID, newID] : map) db.runWith(move, newID, oldID);
    db.run("UPDATE " + std::string(table) +
           " SET intended_stream_id = NULL\nWHERE intended_stream_id IS NOT NULL\n  AND intended_stream_id "
           "NOT IN "
           "(SELECT id FROM streams)");
  }
  for (const auto& [oldID, newID] : map) attributions.mergeStream(oldID, newID, db);
  db.run("DELETE FROM stream_profile WHERE stream_id NOT IN (SELECT id FROM streams)");
}

void StreamRederivation::remapRollupTopStreams(Connection& db, const StreamIDMap& map, std::int64_t now,
                                               const Calendar& calendar, DayRollupWriter& rollups) {
  std::unordered_set<std::int64_t> existing;
  db.forEach("SELECT id FROM streams", {}, [&](const Row& row) {
    if (const auto id = row.optionalInt64("id")) existing.insert(*id);
  });
  for (const auto& day : rederiveDayList(db, "SELECT day FROM day_rollups ORDER BY day")) {
    if (db.queryInt64("SELECT EXISTS(SELECT 1 FROM blocks WHERE day = ?)", sqlArguments(day)).value_or(0) !=
        0) {
      rollups.writeRollup(db, day, BlockQueries::fetchDay(db, day), now, calendar, nullptr);
      continue;
    }
    const auto stored = db.queryText("SELECT top_streams FROM day_rollups WHERE day = ?", sqlArguments(day));
    if (!stored) continue;
    std::vector<RederiveTopStream> merged;
    for (const auto& entry : decodeRederiveTopStreams(*stored)) {
      const auto found = map.find(entry.id);
      const std::int64_t id = found == map.end() ? entry.id : found->second;
      if (!existing.contains(id)) continue;
      auto same =
          std::find_if(merged.begin(), merged.end(), [id](const RederiveTopStream& s) { return s.id == id; });
      if (same == merged.end())
        merged.push_back({id, entry.ms});
      else
        same->ms += entry.ms;
    }
    std::sort(merged.begin(), merged.end(), [](const RederiveTopStream& a, const RederiveTopStream& b) {
      return a.ms != b.ms ? a.ms > b.ms : a.id < b.id;
    });
    if (merged.size() > kRederiveTopStreamLimit) merged.resize(kRederiveTopStreamLimit);
    db.runWith("UPDATE day_rollups SET top_streams = ? WHERE day = ?", encodeRederiveTopStreams(merged), day);
  }
}

void StreamRederivation::recomputeHoldAttainment(Connection& db, std::int64_t now,
                                                 HoldAttainmentDayUpdater& holds) {
  const auto days =
      rederiveDayList(db, "SELECT day FROM hold_attainment\nUNION SELECT day FROM events\nORDER BY day");
  if (days.empty()) return;
  holds.updateDays(days, now, db);
}

}  // namespace orlune
