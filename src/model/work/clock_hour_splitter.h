#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/calendar.h"
#include "database/days/civil_time_eras.h"

namespace orlune {

// Cuts spans of time into pieces of local clock hours, following the zone
// of the era in force at each instant (the calendar's own zone where no era
// or an unknown zone applies). Hours are the real local hours: on a day the
// clocks go back the repeated hour gets both of its passes, on a day they go
// forward the skipped hour gets nothing, and half-hour and 45-minute offsets
// keep their hours. Hour ends come from the zone's offset changes, never from
// setting calendar fields.
class ClockHourSplitter {
 public:
  // The eras in any order (sorted by their start here, stably).
  ClockHourSplitter(std::vector<CivilTimeEra> eras, Calendar calendar);

  // A span is cut into at most this many pieces; what lies beyond is left
  // unsplit (no real block lasts weeks).
  static constexpr int kMaxPieces = 24 * 400;

  // Calls add(hour 0–23, ms) for each piece of [from, to); returns the part
  // of the span left unsplit (0 unless the piece limit was reached).
  std::int64_t split(std::int64_t from, std::int64_t to, const std::function<void(int, std::int64_t)>& add);

  const std::vector<CivilTimeEra>& eras() const { return eras_; }

 private:
  struct EraZone {
    std::int64_t fromTs = 0;
    Calendar calendar;
  };
  // The era index in force at t (the first era when none has started).
  std::size_t eraAt(std::int64_t t) const;

  std::vector<CivilTimeEra> eras_;
  std::vector<EraZone> zones_;
  Calendar calendar_;
  // The offset span last read, and whose calendar it belongs to.
  std::optional<Calendar::OffsetSpan> cachedSpan_;
  std::size_t cachedZone_ = 0;
};

}  // namespace orlune
