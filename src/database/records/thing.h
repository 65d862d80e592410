#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/records/record_columns.h"

namespace orlune {

class Row;

// A row of `things` as record code reads it. Its anchors and project root are
// written by SQL only, never through this record.
struct Thing {
  static constexpr std::string_view databaseTableName = "things";

  std::optional<std::int64_t> id;
  std::string identityKey;
  std::string label;
  std::string kind;  // raw value of the thing kind

  bool operator==(const Thing&) const = default;

  static Thing decode(const Row& row);
  // The four columns only.
  RecordColumns encode() const;
};

}  // namespace orlune
