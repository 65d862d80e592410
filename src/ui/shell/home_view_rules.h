#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/shell/history_selection.h"

namespace orlune {

class Calendar;

// The home view's measures: the rail beside a page of at least 400
// logical pixels, so the shell needs 600.
struct HomeViewMetrics {
  static constexpr int railWidth = 200;
  static constexpr int pageMinimumWidth = 400;
  static constexpr int shellMinimumWidth = railWidth + pageMinimumWidth;
  // The shell's timeline: the day rollover is checked on every tick.
  static constexpr int rolloverIntervalMs = 60'000;
};

// SETTINGS in the rail: from Settings back to where it was opened from,
// from anywhere else to Settings.
HistorySelection toggledSettingsSelection(const HistorySelection& current,
                                          const HistorySelection& settingsReturnSelection);

// What the You page's store says when the day rolls over.
struct YouBoundaryState {
  bool observing = false;
  std::string todayDayKey;  // the store's today
  std::string boundaryDay;
};

// What a tick of the shell's timeline changes.
struct DayRollover {
  std::string today;                          // the new known today, on every tick
  std::optional<HistorySelection> selection;  // today's day page follows the day
  std::optional<std::string> youBoundaryDay;  // set, then restart the You observation
  bool operator==(const DayRollover&) const = default;
};

// The day rollover at a tick (epoch ms, truncated toward zero): when the
// day changed, today's day page moves to the new day (any other page, and
// a day page of another date, stays), and an observing You store whose
// today differs from its boundary moves its boundary there.
DayRollover dayRollover(std::int64_t tickMs, const Calendar& calendar, const std::string& knownToday,
                        const HistorySelection& current, const YouBoundaryState& you);

}  // namespace orlune
