#include "settings/working_schedule_record.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/json_text.h"

namespace orlune {

namespace {

using nlohmann::ordered_json;
using json = nlohmann::ordered_json;

[[noreturn]] void corrupt(const std::string& key, const std::string& description) {
  throw WorkingScheduleRecordDecodingError(key, description);
}

// A JSON number that is a whole value within the signed 64-bit range
// (integral fractions such as 540.0 included); booleans are not numbers.
std::int64_t wholeNumber(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) corrupt(key, "No value associated with key");
  const json& v = *found;
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(u);
    }
    corrupt(key, "Number does not fit");
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
      return static_cast<std::int64_t>(d);
    }
    corrupt(key, "Number does not fit");
  }
  corrupt(key, "Expected a number");
}

// Minutes beyond int's range keep their sign and stay invalid.
int clampedMinute(std::int64_t value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace

std::string WorkingScheduleRecord::encode() const {
  ordered_json record = ordered_json::object();
  record["schema_version"] = schemaVersion;
  record["semantic_revision"] = semanticRevision;
  ordered_json days = ordered_json::array();
  for (ISOWeekday day : kAllISOWeekdays) {  // Monday first
    const auto found = schedule.ranges.find(day);
    if (found == schedule.ranges.end()) continue;
    ordered_json stored = ordered_json::object();
    stored["weekday"] = isoWeekdayNumber(day);
    stored["startMinute"] = found->second.startMinute;
    stored["endMinute"] = found->second.endMinute;
    days.push_back(std::move(stored));
  }
  record["weekdays"] = std::move(days);
  return dumpCompact(record);
}

WorkingScheduleRecord WorkingScheduleRecord::decode(std::string_view text) {
  const auto parsed = parseJson(text);
  if (!parsed) corrupt("", "The given data was not valid JSON");
  const json& root = *parsed;
  if (!root.is_object()) corrupt("", "Expected an object");

  WorkingScheduleRecord record;
  record.schemaVersion = wholeNumber(root, "schema_version");
  record.semanticRevision = wholeNumber(root, "semantic_revision");
  const auto weekdays = root.find("weekdays");
  if (weekdays == root.end()) corrupt("weekdays", "No value associated with key");
  if (!weekdays->is_array()) corrupt("weekdays", "Expected an array");
  for (const json& stored : *weekdays) {
    if (!stored.is_object()) corrupt("weekdays", "Expected an object");
    const auto day = isoWeekdayFromNumber(wholeNumber(stored, "weekday"));
    if (!day) corrupt("weekday", "Cannot initialize ISOWeekday");
    const WorkingTimeRange range{clampedMinute(wholeNumber(stored, "startMinute")),
                                 clampedMinute(wholeNumber(stored, "endMinute"))};
    if (!record.schedule.ranges.emplace(*day, range).second) corrupt("weekdays", "Duplicate weekday");
  }
  return record;
}

}  // namespace orlune
