#pragma once

#include <cstdint>
#include <optional>

#include "database/records/calendar_status.h"

namespace orlune {

// Why a reviewed draft cannot be committed now.
struct CraftFinishBlocker {
  enum class Kind {
    calendar,  // the calendar snapshot is not ready (see status)
    noDraft,
    reviewIncomplete,
    calendarReadOnly,
    staleDraft,
    learning,
    noSafeDraft,
    validationFailed,
  };
  Kind kind = Kind::noDraft;
  std::optional<CalendarTruthStatus> status;  // set exactly for `calendar`

  static CraftFinishBlocker of(Kind kind) { return {kind, std::nullopt}; }
  static CraftFinishBlocker calendarNot(CalendarTruthStatus status) { return {Kind::calendar, status}; }
  bool operator==(const CraftFinishBlocker&) const = default;
};

// What Finish did.
struct CraftFinishOutcome {
  enum class Kind { committed, alreadyCommitted, blocked, alreadyFinishing };
  Kind kind = Kind::blocked;
  std::optional<std::int64_t> draftID;        // committed, alreadyCommitted
  std::optional<CraftFinishBlocker> blocker;  // blocked

  static CraftFinishOutcome committed(std::int64_t id) { return {Kind::committed, id, std::nullopt}; }
  static CraftFinishOutcome alreadyCommitted(std::int64_t id) {
    return {Kind::alreadyCommitted, id, std::nullopt};
  }
  static CraftFinishOutcome blocked(CraftFinishBlocker b) { return {Kind::blocked, std::nullopt, b}; }
  static CraftFinishOutcome blocked(CraftFinishBlocker::Kind k) { return blocked(CraftFinishBlocker::of(k)); }
  static CraftFinishOutcome alreadyFinishing() {
    return {Kind::alreadyFinishing, std::nullopt, std::nullopt};
  }
  bool operator==(const CraftFinishOutcome&) const = default;
};

}  // namespace orlune
