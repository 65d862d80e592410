#include "model/day/day_snapshot_json.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "database/sql/sql_error.h"

namespace orlune {

namespace {

using SnapshotJson = nlohmann::ordered_json;

SnapshotJson snapshotParseObject(std::string_view text, const char* what) {
  auto parsed = parseJson(text);
  if (!parsed) throw DecodingError(what, "not valid JSON");
  if (!parsed->is_object()) throw DecodingError(what, "expected an object");
  return std::move(*parsed);
}

const SnapshotJson& snapshotObject(const SnapshotJson& value, const char* what) {
  if (!value.is_object()) throw DecodingError(what, "expected an object");
  return value;
}

const SnapshotJson* snapshotMember(const SnapshotJson& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

const SnapshotJson& snapshotRequired(const SnapshotJson& object, const char* key) {
  const SnapshotJson* value = snapshotMember(object, key);
  if (value == nullptr) throw DecodingError(key, "missing");
  return *value;
}

std::int64_t snapshotInteger(const SnapshotJson& value, const char* key) {
  if (!value.is_number_integer()) throw DecodingError(key, "expected an integer");
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX) {
    throw DecodingError(key, "out of range");
  }
  return value.get<std::int64_t>();
}

int snapshotInt(const SnapshotJson& value, const char* key) {
  const std::int64_t wide = snapshotInteger(value, key);
  if (wide < INT_MIN || wide > INT_MAX) throw DecodingError(key, "out of range");
  return static_cast<int>(wide);
}

std::string snapshotText(const SnapshotJson& value, const char* key) {
  if (!value.is_string()) throw DecodingError(key, "expected a string");
  return value.get<std::string>();
}

std::int64_t snapshotRequiredInteger(const SnapshotJson& object, const char* key) {
  return snapshotInteger(snapshotRequired(object, key), key);
}

std::optional<std::int64_t> snapshotOptionalInteger(const SnapshotJson& object, const char* key) {
  const SnapshotJson* value = snapshotMember(object, key);
  if (value == nullptr) return std::nullopt;
  return snapshotInteger(*value, key);
}

std::string snapshotRequiredText(const SnapshotJson& object, const char* key) {
  return snapshotText(snapshotRequired(object, key), key);
}

std::optional<std::string> snapshotOptionalText(const SnapshotJson& object, const char* key) {
  const SnapshotJson* value = snapshotMember(object, key);
  if (value == nullptr) return std::nullopt;
  return snapshotText(*value, key);
}

template <class E, class Parse>
E snapshotEnumeration(const SnapshotJson& value, const char* key, Parse parse) {
  const std::string raw = snapshotText(value, key);
  if (auto parsed = parse(raw)) return *parsed;
  throw DecodingError(key, "unknown value \"" + raw + "\"");
}

const SnapshotJson& snapshotRequiredArray(const SnapshotJson& object, const char* key) {
  const SnapshotJson& value = snapshotRequired(object, key);
  if (!value.is_array()) throw DecodingError(key, "expected an array");
  return value;
}

template <class T>
void snapshotPutOptional(SnapshotJson& object, const char* key, const std::optional<T>& value) {
  if (value) object[key] = *value;
}

// Encoding.

SnapshotJson resourceToJson(const DaySnapshot::ResourceRef& resource) {
  SnapshotJson out = SnapshotJson::object();
  out["kind"] = rawValue(resource.kind);
  out["value"] = resource.value;
  return out;
}

SnapshotJson segmentToJson(const DaySnapshot::Segment& s) {
  SnapshotJson out = SnapshotJson::object();
  out["start"] = s.start;
  out["end"] = s.end;
  out["appName"] = s.appName;
  out["bundleID"] = s.bundleID;
  snapshotPutOptional(out, "site", s.site);
  out["category"] = s.category;
  snapshotPutOptional(out, "workType", s.workType);
  snapshotPutOptional(out, "thingID", s.thingID);
  if (s.thingKind) out["thingKind"] = EntityResolver::rawValue(*s.thingKind);
  snapshotPutOptional(out, "streamID", s.streamID);
  snapshotPutOptional(out, "title", s.title);
  out["resource"] = resourceToJson(s.resource);
  out["workClass"] = workClassRawValue(s.workClass);
  return out;
}

SnapshotJson meetingToJson(const DaySnapshot::Meeting& m) {
  SnapshotJson out = SnapshotJson::object();
  out["start"] = m.start;
  out["end"] = m.end;
  snapshotPutOptional(out, "title", m.title);
  out["attendees"] = m.attendees;
  out["workClass"] = workClassRawValue(m.workClass);
  return out;
}

SnapshotJson idleGapToJson(const DaySnapshot::IdleGap& gap) {
  SnapshotJson out = SnapshotJson::object();
  out["kind"] = rawValue(gap.kind);
  out["start"] = gap.start;
  out["end"] = gap.end;
  return out;
}

SnapshotJson configToJson(const DaySnapshot::Config& config) {
  SnapshotJson hours = SnapshotJson::array();
  for (const auto& [weekday, range] : config.workingHours) {
    hours.push_back(isoWeekdayNumber(weekday));
    SnapshotJson rangeJson = SnapshotJson::object();
    rangeJson["startMinute"] = range.startMinute;
    rangeJson["endMinute"] = range.endMinute;
    hours.push_back(std::move(rangeJson));
  }
  SnapshotJson out = SnapshotJson::object();
  out["workingHours"] = std::move(hours);
  out["idleMinutes"] = config.idleMinutes;
  return out;
}

template <class T, class Encode>
SnapshotJson snapshotArrayOf(const std::vector<T>& values, Encode encode) {
  SnapshotJson out = SnapshotJson::array();
  for (const T& value : values) out.push_back(encode(value));
  return out;
}

SnapshotJson snapshotToJson(const DaySnapshot& snapshot) {
  SnapshotJson out = SnapshotJson::object();
  out["day"] = snapshot.day;
  out["now"] = snapshot.now;
  out["segments"] = snapshotArrayOf(snapshot.segments, segmentToJson);
  out["meetings"] = snapshotArrayOf(snapshot.meetings, meetingToJson);
  out["idleGaps"] = snapshotArrayOf(snapshot.idleGaps, idleGapToJson);
  out["calendarStatus"] = rawValue(snapshot.calendarStatus);
  out["config"] = configToJson(snapshot.config);
  return out;
}

// Decoding.

DaySnapshot::ResourceRef resourceFromJson(const SnapshotJson& value) {
  const SnapshotJson& object = snapshotObject(value, "resource");
  DaySnapshot::ResourceRef out;
  out.kind = snapshotEnumeration<DaySnapshot::ResourceRef::Kind>(snapshotRequired(object, "kind"), "kind",
                                                                 resourceKindFromRawValue);
  out.value = snapshotRequiredText(object, "value");
  return out;
}

WorkClass workClassFromJson(const SnapshotJson& object) {
  return snapshotEnumeration<WorkClass>(snapshotRequired(object, "workClass"), "workClass",
                                        workClassFromRawValue);
}

DaySnapshot::Segment segmentFromJson(const SnapshotJson& value) {
  const SnapshotJson& object = snapshotObject(value, "segments");
  DaySnapshot::Segment s;
  s.start = snapshotRequiredInteger(object, "start");
  s.end = snapshotRequiredInteger(object, "end");
  s.appName = snapshotRequiredText(object, "appName");
  s.bundleID = snapshotRequiredText(object, "bundleID");
  s.site = snapshotOptionalText(object, "site");
  s.category = snapshotRequiredText(object, "category");
  s.workType = snapshotOptionalText(object, "workType");
  s.thingID = snapshotOptionalInteger(object, "thingID");
  if (const SnapshotJson* kind = snapshotMember(object, "thingKind")) {
    s.thingKind =
        snapshotEnumeration<EntityResolver::ThingKind>(*kind, "thingKind", EntityResolver::parseThingKind);
  }
  s.streamID = snapshotOptionalInteger(object, "streamID");
  s.title = snapshotOptionalText(object, "title");
  s.resource = resourceFromJson(snapshotRequired(object, "resource"));
  s.workClass = workClassFromJson(object);
  return s;
}

DaySnapshot::Meeting meetingFromJson(const SnapshotJson& value) {
  const SnapshotJson& object = snapshotObject(value, "meetings");
  DaySnapshot::Meeting m;
  m.start = snapshotRequiredInteger(object, "start");
  m.end = snapshotRequiredInteger(object, "end");
  m.title = snapshotOptionalText(object, "title");
  for (const SnapshotJson& name : snapshotRequiredArray(object, "attendees")) {
    m.attendees.push_back(snapshotText(name, "attendees"));
  }
  m.workClass = workClassFromJson(object);
  return m;
}

DaySnapshot::IdleGap idleGapFromJson(const SnapshotJson& value) {
  const SnapshotJson& object = snapshotObject(value, "idleGaps");
  DaySnapshot::IdleGap gap;
  gap.kind = snapshotEnumeration<DaySnapshot::IdleGap::Kind>(snapshotRequired(object, "kind"), "kind",
                                                             idleGapKindFromRawValue);
  gap.start = snapshotRequiredInteger(object, "start");
  gap.end = snapshotRequiredInteger(object, "end");
  return gap;
}

DaySnapshot::Config configFromJson(const SnapshotJson& value) {
  const SnapshotJson& object = snapshotObject(value, "config");
  DaySnapshot::Config config;
  const SnapshotJson& hours = snapshotRequiredArray(object, "workingHours");
  if (hours.size() % 2 != 0) throw DecodingError("workingHours", "a weekday without its range");
  for (std::size_t i = 0; i < hours.size(); i += 2) {
    const auto weekday = isoWeekdayFromNumber(snapshotInteger(hours[i], "workingHours"));
    if (!weekday) throw DecodingError("workingHours", "unknown weekday");
    const SnapshotJson& range = snapshotObject(hours[i + 1], "workingHours");
    // A weekday written twice keeps its later range.
    config.workingHours[*weekday] =
        WorkingTimeRange{snapshotInt(snapshotRequired(range, "startMinute"), "startMinute"),
                         snapshotInt(snapshotRequired(range, "endMinute"), "endMinute")};
  }
  config.idleMinutes = snapshotRequiredInteger(object, "idleMinutes");
  return config;
}

template <class T, class Decode>
std::vector<T> snapshotListOf(const SnapshotJson& object, const char* key, Decode decode) {
  std::vector<T> out;
  const SnapshotJson& values = snapshotRequiredArray(object, key);
  out.reserve(values.size());
  for (const SnapshotJson& value : values) out.push_back(decode(value));
  return out;
}

DaySnapshot snapshotFromJson(const SnapshotJson& object) {
  DaySnapshot snapshot;
  snapshot.day = snapshotRequiredText(object, "day");
  snapshot.now = snapshotRequiredInteger(object, "now");
  snapshot.segments = snapshotListOf<DaySnapshot::Segment>(object, "segments", segmentFromJson);
  snapshot.meetings = snapshotListOf<DaySnapshot::Meeting>(object, "meetings", meetingFromJson);
  snapshot.idleGaps = snapshotListOf<DaySnapshot::IdleGap>(object, "idleGaps", idleGapFromJson);
  snapshot.calendarStatus = snapshotEnumeration<CalendarTruthStatus>(
      snapshotRequired(object, "calendarStatus"), "calendarStatus", calendarTruthStatusFromRaw);
  snapshot.config = configFromJson(snapshotRequired(object, "config"));
  return snapshot;
}

}  // namespace

std::string encodeDaySnapshotJson(const DaySnapshot& snapshot) {
  return dumpCompact(snapshotToJson(snapshot));
}

DaySnapshot decodeDaySnapshotJson(std::string_view json) {
  return snapshotFromJson(snapshotParseObject(json, "snapshot"));
}

std::string encodeDaySnapshotSegmentJson(const DaySnapshot::Segment& segment) {
  return dumpCompact(segmentToJson(segment));
}

DaySnapshot::Segment decodeDaySnapshotSegmentJson(std::string_view json) {
  return segmentFromJson(snapshotParseObject(json, "segment"));
}

std::string encodeDaySnapshotMeetingJson(const DaySnapshot::Meeting& meeting) {
  return dumpCompact(meetingToJson(meeting));
}

DaySnapshot::Meeting decodeDaySnapshotMeetingJson(std::string_view json) {
  return meetingFromJson(snapshotParseObject(json, "meeting"));
}

std::string encodeDaySnapshotIdleGapJson(const DaySnapshot::IdleGap& gap) {
  return dumpCompact(idleGapToJson(gap));
}

DaySnapshot::IdleGap decodeDaySnapshotIdleGapJson(std::string_view json) {
  return idleGapFromJson(snapshotParseObject(json, "idleGap"));
}

std::string encodeDaySnapshotConfigJson(const DaySnapshot::Config& config) {
  return dumpCompact(configToJson(config));
}

DaySnapshot::Config decodeDaySnapshotConfigJson(std::string_view json) {
  return configFromJson(snapshotParseObject(json, "config"));
}

std::string encodeDaySnapshotResourceJson(const DaySnapshot::ResourceRef& resource) {
  return dumpCompact(resourceToJson(resource));
}

DaySnapshot::ResourceRef decodeDaySnapshotResourceJson(std::string_view json) {
  return resourceFromJson(snapshotParseObject(json, "resource"));
}

}  // namespace orlune
