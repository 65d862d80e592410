#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/records/record_columns.h"

namespace orlune {

class Row;

// A row of `meeting_spans`. Its event_id is filled by SQL after the insert and
// is not part of the record.
struct MeetingSpan {
  static constexpr std::string_view databaseTableName = "meeting_spans";

  std::optional<std::int64_t> id;
  std::string source;  // "zoom", "google-meet" or "teams-webex"
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string day;

  bool operator==(const MeetingSpan&) const = default;

  static MeetingSpan decode(const Row& row);
  RecordColumns encode() const;
};

}  // namespace orlune
