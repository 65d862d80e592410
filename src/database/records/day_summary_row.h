#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/records/record_columns.h"

namespace orlune {

class Row;

// The stored narrated summary of one day (a row of `day_summaries`).
struct DaySummaryRow {
  static constexpr std::string_view databaseTableName = "day_summaries";

  std::string day;
  std::string tense;   // "present" or "past"
  std::string source;  // "template"
  std::optional<std::string> blocked;
  std::string segments;   // JSON array text
  std::string signature;  // "live" or "final"
  std::int64_t updatedAt = 0;

  bool operator==(const DaySummaryRow&) const = default;

  // A summary is final exactly when its tense is "past" and its signature "final".
  bool isFinal() const { return tense == "past" && signature == "final"; }

  static DaySummaryRow decode(const Row& row);
  RecordColumns encode() const;
};

}  // namespace orlune
