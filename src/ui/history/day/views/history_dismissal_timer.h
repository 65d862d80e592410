#pragma once

#include <cstdint>
#include <functional>

#include "ui/history/chronology/history_day_interaction.h"

namespace orlune {

// The day page's companion dismissals on main-thread timers: each runs its
// action once the delay has passed on `monotonicMs` (a clock that keeps
// counting while the machine sleeps), checked again when the timer fires so
// a wake-up never runs it early; cancelling stops it for good.
HistoryDismissalScheduler historyTimerDismissalScheduler(
    std::function<std::int64_t()> monotonicMs, std::int64_t delayMs = kHistoryCompanionDismissalDelayMs);

}  // namespace orlune
