#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"

namespace orlune {

// A stream's observed days laid out month by month, in one fixed calendar:
// Gregorian, UTC, weeks from Sunday, English month names. Nothing here
// depends on the user's zone or locale. Day keys are "YYYY-MM-DD"; a key
// that does not name a real day is left out before anything is computed,
// so one bad key never blanks the calendar.

// Days since 1970-01-01 in the fixed calendar.
using RecurringDate = std::int64_t;

// Three base-10 numbers between "-" (empty pieces and pieces that are not
// numbers dropped) naming a real day; nothing otherwise.
std::optional<RecurringDate> recurringDate(std::string_view dayKey);
std::string recurringDayKey(RecurringDate date);
RecurringDate recurringMonthStart(RecurringDate date);
RecurringDate recurringAddingDays(RecurringDate date, std::int64_t days);
// Same day of the month, clamped to the target month's length.
RecurringDate recurringAddingMonths(RecurringDate date, std::int64_t months);
// 1 = Sunday … 7 = Saturday.
int recurringWeekday(RecurringDate date);
// Days from first to last, both counted; absent when last is before first.
std::optional<std::int64_t> recurringInclusiveDays(RecurringDate first, RecurringDate last);

enum class HistoryRecurringRunPosition { single, start, middle, end };

struct HistoryRecurringCalendarDay {
  std::string day;
  std::string label;                               // "1" … "31"
  std::optional<HistoryRecurringRunPosition> run;  // absent: not observed
  bool inPeriod = false;

  bool operator==(const HistoryRecurringCalendarDay&) const = default;
};

struct HistoryRecurringCalendarWeek {
  std::string id;                                                  // month id, "-", row
  std::array<std::optional<HistoryRecurringCalendarDay>, 7> days;  // Sunday first

  bool operator==(const HistoryRecurringCalendarWeek&) const = default;
};

struct HistoryRecurringCalendarMonth {
  std::string id;     // "YYYY-MM"
  std::string label;  // "SEP"
  std::vector<HistoryRecurringCalendarWeek> weeks;

  bool operator==(const HistoryRecurringCalendarMonth&) const = default;
};

// The most months a calendar builds; older ones are only counted.
inline constexpr int kRecurringMostMonths = 12;

// The months the observed days span, first to last, both counted; 0 for
// none.
int recurringMonthCount(const std::vector<std::string>& days);

// The latest `mostMonths` months of the observed days, oldest first: the
// first month (when none is left out) starts at the row of the first
// observed day and the last ends at the row of the last one; a month left
// whole in between. Days carry their run position (runs join across rows
// and months) and whether they lie in the period.
std::vector<HistoryRecurringCalendarMonth> recurringCalendarMonths(const std::vector<std::string>& days,
                                                                   const std::set<std::string>& periodDays,
                                                                   int mostMonths);

// One month trimmed to the grid [gridStart, gridEnd]; absent when no row is
// left.
std::optional<HistoryRecurringCalendarMonth> recurringCalendarMonth(RecurringDate monthStart,
                                                                    const std::set<std::string>& observed,
                                                                    const std::set<std::string>& periodDays,
                                                                    std::string_view gridStart,
                                                                    std::string_view gridEnd);

// "You spent N days on this stream" (stopped) or "You've spent time on this
// stream during N of the last M days", M counted from the first observed
// day to the last; absent for fewer than two days.
std::optional<std::string> streamRecurrenceSentence(const std::vector<std::string>& days, bool stopped,
                                                    const Localizer& localizer = Localizer{});

// What a screen reader says for the whole calendar.
std::string recurringCalendarAccessibilityLabel(const std::vector<std::string>& days,
                                                const std::vector<std::string>& periodDays, bool stopped,
                                                const Localizer& localizer = Localizer{});

// "+3 earlier months", "+1 earlier month".
std::string recurringHiddenMonthsText(std::int64_t count);

// How many of the latest built months fit a width, the marker of the ones
// left out included: at least one, or none when nothing was built. Widths
// in pixels; `markerWidth(hidden)` is the marker's natural width.
struct RecurringCalendarFit {
  int visibleMonths = 0;
  int hiddenMonths = 0;  // the marker's count; 0: no marker
  double width = 0;

  bool operator==(const RecurringCalendarFit&) const = default;
};
inline constexpr double kRecurringMonthGap = 12;
RecurringCalendarFit recurringCalendarFit(std::optional<double> proposedWidth, int totalMonths,
                                          int builtMonths, double monthWidth,
                                          const std::function<double(int)>& markerWidth);

}  // namespace orlune
