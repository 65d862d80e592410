#include "model/day/day_snapshot_sources.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "model/day/day_things_cache.h"

namespace orlune {

namespace {

constexpr std::string_view kSnapshotMeetingSpansSql =
    "SELECT span.start_ts, span.end_ts, event.title, event.calendar_id,\n"
    "       event.attendee_identities, event.attendee_identity_signal_version\n"
    "FROM meeting_spans span\n"
    "LEFT JOIN events event ON event.id = span.event_id\n"
    "WHERE span.day = ?\n"
    "ORDER BY span.start_ts, span.id";

constexpr std::string_view kSnapshotThingsSql =
    "SELECT id, identity_key, label, kind FROM things WHERE id IN (SELECT value FROM json_each(?))";

constexpr std::string_view kSnapshotStreamDesignationsSql =
    "SELECT id, designation FROM streams WHERE designation IS NOT NULL";

// The distinct thing ids of the blocks, ascending.
std::vector<std::int64_t> snapshotThingIDs(const std::vector<Block>& blocks) {
  std::vector<std::int64_t> ids;
  ids.reserve(blocks.size());
  for (const Block& block : blocks) {
    if (block.thingID) ids.push_back(*block.thingID);
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

}  // namespace

DaySnapshotMeetingSpan DaySnapshotMeetingSpan::fromRow(const Row& row) {
  DaySnapshotMeetingSpan span;
  bool wrongType = false;  // a value of an unexpected type reads as absent
  span.start = row.int64IfInteger("start_ts", wrongType).value_or(0);
  span.end = row.int64IfInteger("end_ts", wrongType).value_or(0);
  if (auto title = row.textViewIfText("title", wrongType)) span.eventTitle = std::string(*title);
  if (auto calendar = row.textViewIfText("calendar_id", wrongType)) span.calendarID = std::string(*calendar);
  const auto version = row.int64IfInteger("attendee_identity_signal_version", wrongType);
  const auto identities = row.textViewIfText("attendee_identities", wrongType);
  if (version == 1 && identities) {
    if (auto names = decodeStringArray(*identities)) {
      span.attendees.reserve(names->size());
      for (const std::string& identity : *names) span.attendees.push_back(attendeeDisplayName(identity));
    }
  }
  return span;
}

const DaySnapshotSources& DaySnapshotSources::empty() {
  static const DaySnapshotSources value;
  return value;
}

DaySnapshotSources DaySnapshotSources::load(std::string_view day, const std::vector<Block>& blocks,
                                            Connection& db, DayThingsCache* keptThings) {
  DaySnapshotSources sources;
  const auto ids = snapshotThingIDs(blocks);
  sources.things = keptThings != nullptr ? keptThings->things(db, ids) : loadThings(db, ids);
  sources.meetingSpans = loadMeetingSpans(day, db);
  sources.settings = Settings::load(db);
  sources.streamDesignations = loadStreamDesignations(db);
  sources.designations = DesignationOverrides::load(db);
  return sources;
}

std::map<std::int64_t, Thing> DaySnapshotSources::loadThings(Connection& db,
                                                             const std::vector<std::int64_t>& ids) {
  std::map<std::int64_t, Thing> things;
  if (ids.empty()) return things;
  nlohmann::json array = nlohmann::json::array();
  for (const std::int64_t id : ids) array.push_back(id);
  db.forEach(kSnapshotThingsSql, sqlArguments(array.dump()), [&](const Row& row) {
    Thing thing = Thing::decode(row);
    if (!thing.id) return;
    things.emplace(*thing.id, std::move(thing));  // the first of a repeated id wins
  });
  return things;
}

std::vector<DaySnapshotMeetingSpan> DaySnapshotSources::loadMeetingSpans(std::string_view day,
                                                                         Connection& db) {
  std::vector<DaySnapshotMeetingSpan> spans;
  db.forEach(kSnapshotMeetingSpansSql, sqlArguments(day),
             [&](const Row& row) { spans.push_back(DaySnapshotMeetingSpan::fromRow(row)); });
  return spans;
}

std::map<std::int64_t, Designation> DaySnapshotSources::loadStreamDesignations(Connection& db) {
  std::map<std::int64_t, Designation> designations;
  db.forEach(kSnapshotStreamDesignationsSql, {}, [&](const Row& row) {
    bool wrongType = false;
    const auto id = row.int64IfInteger("id", wrongType);
    const auto raw = row.textViewIfText("designation", wrongType);
    if (!id || !raw) return;
    const auto designation = designationFromRawValue(*raw);
    if (!designation) return;
    designations.emplace(*id, *designation);  // the first of a repeated id wins
  });
  return designations;
}

}  // namespace orlune
