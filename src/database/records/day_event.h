#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/records/record_columns.h"
#include "database/records/unobserved_cause.h"

namespace orlune {

class Row;

// A row of `day_events`: presence, breaks, unobserved and degraded spans.
struct DayEvent {
  static constexpr std::string_view databaseTableName = "day_events";

  // Stored by the raw value that spells the case name ("break" for break_).
  enum class Kind { login, logout, break_, unobserved, degraded };

  std::optional<std::int64_t> id;
  std::string day;
  Kind kind = Kind::login;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::optional<UnobservedCause> cause;

  bool operator==(const DayEvent&) const = default;

  // Throws DecodingError for a missing required column or an unknown kind or
  // cause text.
  static DayEvent decode(const Row& row);
  RecordColumns encode() const;
};

constexpr std::string_view rawValue(DayEvent::Kind kind) {
  switch (kind) {
    case DayEvent::Kind::login:
      return "login";
    case DayEvent::Kind::logout:
      return "logout";
    case DayEvent::Kind::break_:
      return "break";
    case DayEvent::Kind::unobserved:
      return "unobserved";
    case DayEvent::Kind::degraded:
      return "degraded";
  }
  return {};
}

constexpr std::optional<DayEvent::Kind> dayEventKindFromRaw(std::string_view raw) {
  for (auto k : {DayEvent::Kind::login, DayEvent::Kind::logout, DayEvent::Kind::break_,
                 DayEvent::Kind::unobserved, DayEvent::Kind::degraded}) {
    if (rawValue(k) == raw) return k;
  }
  return std::nullopt;
}

}  // namespace orlune
