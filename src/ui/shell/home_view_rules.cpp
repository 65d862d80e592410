#include "ui/shell/home_view_rules.h"

#include "base/calendar.h"
#include "database/days/day_key.h"

namespace orlune {

HistorySelection toggledSettingsSelection(const HistorySelection& current,
                                          const HistorySelection& settingsReturnSelection) {
  if (current.kind == HistorySelection::Kind::settings) return settingsReturnSelection;
  return HistorySelection::settings();
}

DayRollover dayRollover(std::int64_t tickMs, const Calendar& calendar, const std::string& knownToday,
                        const HistorySelection& current, const YouBoundaryState& you) {
  DayRollover out;
  out.today = dayKey(tickMs, calendar);
  if (out.today == knownToday) return out;
  if (current.kind == HistorySelection::Kind::day && current.day == knownToday) {
    out.selection = HistorySelection::dayPage(out.today);
  }
  if (you.observing && you.todayDayKey != you.boundaryDay) out.youBoundaryDay = you.todayDayKey;
  return out;
}

}  // namespace orlune
