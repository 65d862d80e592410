#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// One day of the date strip's week.
struct HistoryDateTab {
  std::string day;                        // day key
  std::string weekday;                    // upper-cased short English weekday, "MON"
  std::string dayNumber;                  // day of the month without leading zero
  std::optional<std::string> monthLabel;  // "MAR" on the first tab and where the month changes
  bool isBeforeRecording = false;
  bool isFuture = false;

  bool operator==(const HistoryDateTab&) const = default;
};

// A move of the date strip by a week: the day it opens and the target
// week's range label ("Mar 5 - 11").
struct HistoryWeekStep {
  std::string day;
  std::string label;
  bool operator==(const HistoryWeekStep&) const = default;
};

// The Monday of the key's week (weeks run Monday to Sunday); none for a
// malformed key.
std::optional<std::string> weekStartDayKey(std::string_view day);

// The seven tabs of the day's week, Monday to Sunday; none for a malformed
// key. A tab is before recording when its key sorts before the earliest
// recorded day (before today when none is known), in the future when today
// sorts before it.
std::vector<HistoryDateTab> historyDateTabs(std::string_view day, std::string_view today,
                                            const std::optional<std::string>& earliestRecordedDay);

// A week back: seven days earlier, but not before the earliest recorded day;
// none before the first recorded week, without any recorded day, or for a
// malformed key.
std::optional<HistoryWeekStep> previousWeekStep(std::string_view day,
                                                const std::optional<std::string>& earliestRecordedDay);

// A week forward: seven days later but no later than today (nor before the
// earliest recorded day; today when nothing was recorded); none while the
// next week has not begun, or for a malformed key.
std::optional<HistoryWeekStep> nextWeekStep(std::string_view day, std::string_view today,
                                            const std::optional<std::string>& earliestRecordedDay);

}  // namespace orlune
