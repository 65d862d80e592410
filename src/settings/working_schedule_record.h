#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "settings/working_schedule.h"

namespace orlune {

// A stored record that does not have the record's shape: `key` names the
// member at fault ("weekdays" for a repeated weekday, described as
// "Duplicate weekday").
class WorkingScheduleRecordDecodingError : public std::runtime_error {
 public:
  WorkingScheduleRecordDecodingError(std::string key, std::string description)
      : std::runtime_error(key + ": " + description),
        key_(std::move(key)),
        description_(std::move(description)) {}
  const std::string& key() const noexcept { return key_; }
  const std::string& description() const noexcept { return description_; }

 private:
  std::string key_;
  std::string description_;
};

// The JSON form of a working schedule in `meta` `workingSchedule`:
// {"schema_version":1,"semantic_revision":N,"weekdays":[{"weekday":1,
// "startMinute":540,"endMinute":1020},…]}, one day object per working
// weekday, Monday first, compact.
struct WorkingScheduleRecord {
  std::int64_t schemaVersion = 1;
  std::int64_t semanticRevision = 0;
  WorkingSchedule schedule;
  bool operator==(const WorkingScheduleRecord&) const = default;

  std::string encode() const;
  // Throws WorkingScheduleRecordDecodingError for text that is not UTF-8
  // JSON of the record's shape: a missing member, a value of the wrong type,
  // a weekday outside 1–7 or a weekday given twice. Ranges, schema version
  // and revision are not checked here; other members are ignored.
  static WorkingScheduleRecord decode(std::string_view text);
};

}  // namespace orlune
