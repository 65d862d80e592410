#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace orlune {

// The random part of a hold's marker: a lower-case UUID text.
struct CalendarMarkerNonce {
  std::string rawValue;

  // A new random nonce.
  static CalendarMarkerNonce generate();
  bool operator==(const CalendarMarkerNonce&) const = default;
};

// The hold the planner wants written: its title, its span (epoch ms) and the
// nonce its marker will carry.
struct CalendarHoldPreparationRequest {
  std::string title;
  std::int64_t start = 0;
  std::int64_t end = 0;
  CalendarMarkerNonce markerNonce;
  bool operator==(const CalendarHoldPreparationRequest&) const = default;
};

// The marker a hold write places in its calendar event, and where the event
// goes: the nonce (the `rawValue` of a CalendarMarkerNonce), the calendar and
// its source, and the event's interval in epoch milliseconds.
struct CalendarMarkerBinding {
  std::string nonce;
  std::string calendarID;
  std::string sourceID;
  std::int64_t start = 0;
  std::int64_t end = 0;

  bool operator==(const CalendarMarkerBinding&) const = default;
};

// A hold ready to be written.
struct CalendarPreparedHoldWrite {
  std::string title;
  CalendarMarkerBinding binding;

  bool operator==(const CalendarPreparedHoldWrite&) const = default;
};

// What writing a hold gave. `eventIdentifier` is set only for `written`.
struct CalendarHoldWriteOutcome {
  enum class Kind {
    written,
    rejected,     // not attempted
    failed,       // the store refused the save
    unavailable,  // the calendar is not write-qualified, or sync is off
  };
  Kind kind = Kind::rejected;
  std::string eventIdentifier;

  static CalendarHoldWriteOutcome written(std::string identifier) {
    return {Kind::written, std::move(identifier)};
  }
  static CalendarHoldWriteOutcome of(Kind kind) { return {kind, {}}; }
  bool operator==(const CalendarHoldWriteOutcome&) const = default;
};

// What looking for a hold by its marker gave. `eventIdentifier` is set only
// for `found`.
struct CalendarHoldLocateOutcome {
  enum class Kind { found, notFound, conflict, unavailable };
  Kind kind = Kind::notFound;
  std::string eventIdentifier;

  static CalendarHoldLocateOutcome found(std::string identifier) {
    return {Kind::found, std::move(identifier)};
  }
  static CalendarHoldLocateOutcome of(Kind kind) { return {kind, {}}; }
  bool operator==(const CalendarHoldLocateOutcome&) const = default;
};

// What checking a written hold again gave. `eventIdentifier` is set only for
// `verified`.
struct CalendarHoldVerifyOutcome {
  enum class Kind { verified, missing, mismatch, unavailable };
  Kind kind = Kind::missing;
  std::string eventIdentifier;

  static CalendarHoldVerifyOutcome verified(std::string identifier) {
    return {Kind::verified, std::move(identifier)};
  }
  static CalendarHoldVerifyOutcome of(Kind kind) { return {kind, {}}; }
  bool operator==(const CalendarHoldVerifyOutcome&) const = default;
};

}  // namespace orlune
