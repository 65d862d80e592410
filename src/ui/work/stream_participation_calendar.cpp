#include "ui/work/stream_participation_calendar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "database/days/day_labels.h"

namespace orlune {

namespace {

constexpr LocalizedString kStoppedSentence{
    "You spent %lld days on this stream", "You spent %lld days on this stream",
    "Streams card recurrence for a stopped stream: its observed participation days"};
constexpr LocalizedString kActiveSentence{
    "You've spent time on this stream during %lld of the last %lld days",
    "You've spent time on this stream during %lld of the last %lld days",
    "Streams card recurrence: observed participation days within the inclusive calendar span"};
constexpr LocalizedString kOneInPeriod{
    "1 of them is in the selected period.", "1 of them is in the selected period.",
    "WORK calendar, VoiceOver: the observed days inside the selected period"};
constexpr LocalizedString kManyInPeriod{
    "%lld of them are in the selected period.", "%lld of them are in the selected period.",
    "WORK calendar, VoiceOver: the observed days inside the selected period. %lld: how many"};
constexpr LocalizedString kOnlyDayInPeriod{
    "Seen only on %@, in the selected period.", "Seen only on %@, in the selected period.",
    "WORK calendar, VoiceOver, a one-day stream. %@: the day, e.g. Sep 15, 2026"};
constexpr LocalizedString kOnlyDayBefore{
    "Seen only on %@, before the selected period.", "Seen only on %@, before the selected period.",
    "WORK calendar, VoiceOver, a one-day stream. %@: the day, e.g. Sep 15, 2026"};

struct Civil {
  std::int64_t year = 1970;
  int month = 1;
  int day = 1;
};

// Proleptic Gregorian conversions (days since 1970-01-01).
RecurringDate daysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Civil civilFromDays(RecurringDate z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(std::int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

std::int64_t monthIndex(RecurringDate date) {
  const Civil c = civilFromDays(date);
  return c.year * 12 + (c.month - 1);
}

// The distinct real days of a list of keys.
// The real dates among day keys, sorted, each once: a sorted list rather
// than a tree, for a stream's years of days are read several times per card.
std::vector<RecurringDate> realDays(const std::vector<std::string>& days) {
  std::vector<RecurringDate> dates;
  dates.reserve(days.size());
  for (const std::string& key : days) {
    if (auto date = recurringDate(key)) dates.push_back(*date);
  }
  if (!std::is_sorted(dates.begin(), dates.end())) std::sort(dates.begin(), dates.end());
  dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
  return dates;
}

std::string upperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

std::optional<RecurringDate> recurringDate(std::string_view dayKey) {
  std::int64_t numbers[3] = {0, 0, 0};
  int count = 0;
  std::size_t start = 0;
  while (start <= dayKey.size()) {
    std::size_t end = dayKey.find('-', start);
    if (end == std::string_view::npos) end = dayKey.size();
    const std::string_view piece = dayKey.substr(start, end - start);
    if (!piece.empty()) {
      std::int64_t value = 0;
      const auto [ptr, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
      if (error == std::errc() && ptr == piece.data() + piece.size()) {
        if (count == 3) return std::nullopt;
        numbers[count++] = value;
      }
    }
    start = end + 1;
  }
  if (count != 3) return std::nullopt;
  const std::int64_t year = numbers[0];
  if (year < 1 || year > 9999 || numbers[1] < 1 || numbers[1] > 12) return std::nullopt;
  const int month = static_cast<int>(numbers[1]);
  if (numbers[2] < 1 || numbers[2] > daysInMonth(year, month)) return std::nullopt;
  return daysFromCivil(year, month, static_cast<int>(numbers[2]));
}

std::string recurringDayKey(RecurringDate date) {
  const Civil c = civilFromDays(date);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d", static_cast<long long>(c.year), c.month, c.day);
  return buffer;
}

RecurringDate recurringMonthStart(RecurringDate date) {
  const Civil c = civilFromDays(date);
  return daysFromCivil(c.year, c.month, 1);
}

RecurringDate recurringAddingDays(RecurringDate date, std::int64_t days) { return date + days; }

RecurringDate recurringAddingMonths(RecurringDate date, std::int64_t months) {
  const Civil c = civilFromDays(date);
  const std::int64_t index = c.year * 12 + (c.month - 1) + months;
  const std::int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
  const int month = static_cast<int>(index - year * 12) + 1;
  return daysFromCivil(year, month, std::min(c.day, daysInMonth(year, month)));
}

int recurringWeekday(RecurringDate date) {
  // 1970-01-01 was a Thursday (5).
  return static_cast<int>(((date % 7) + 7 + 4) % 7) + 1;
}

std::optional<std::int64_t> recurringInclusiveDays(RecurringDate first, RecurringDate last) {
  if (last < first) return std::nullopt;
  return last - first + 1;
}

int recurringMonthCount(const std::vector<std::string>& days) {
  const std::vector<RecurringDate> dates = realDays(days);
  if (dates.empty()) return 0;
  return static_cast<int>(monthIndex(*dates.rbegin()) - monthIndex(*dates.begin()) + 1);
}

namespace {

bool holds(const std::vector<RecurringDate>& sorted, RecurringDate date) {
  return std::binary_search(sorted.begin(), sorted.end(), date);
}

// "YYYY-MM-DD" without going through a format string.
std::string keyOf(std::int64_t year, int month, int day) {
  std::string key = "0000-00-00";
  auto y = static_cast<int>(year);
  for (int i = 3; i >= 0; --i, y /= 10) key[static_cast<std::size_t>(i)] = static_cast<char>('0' + y % 10);
  key[5] = static_cast<char>('0' + month / 10);
  key[6] = static_cast<char>('0' + month % 10);
  key[8] = static_cast<char>('0' + day / 10);
  key[9] = static_cast<char>('0' + day % 10);
  return key;
}

// One month over sorted observed and period days, trimmed to the grid.
std::optional<HistoryRecurringCalendarMonth> buildMonth(RecurringDate monthStart,
                                                        const std::vector<RecurringDate>& observed,
                                                        const std::vector<RecurringDate>& period,
                                                        RecurringDate gridStart, RecurringDate gridEnd) {
  const Civil civil = civilFromDays(monthStart);
  if (civil.year < 1 || civil.year > 9999) return std::nullopt;
  const int n = daysInMonth(civil.year, civil.month);
  HistoryRecurringCalendarMonth month;
  month.id = keyOf(civil.year, civil.month, 1).substr(0, 7);
  month.weeks.reserve(6);
  HistoryRecurringCalendarWeek open;
  int column = recurringWeekday(monthStart) - 1;
  for (int i = 0; i < n; ++i, column = (column + 1) % 7) {
    const RecurringDate date = monthStart + i;
    if (date >= gridStart && date <= gridEnd) {
      HistoryRecurringCalendarDay day;
      day.day = keyOf(civil.year, civil.month, i + 1);
      day.label = std::to_string(i + 1);
      if (holds(observed, date)) {
        const bool previous = holds(observed, date - 1);
        const bool next = holds(observed, date + 1);
        day.run = previous && next ? HistoryRecurringRunPosition::middle
                  : next           ? HistoryRecurringRunPosition::start
                  : previous       ? HistoryRecurringRunPosition::end
                                   : HistoryRecurringRunPosition::single;
      }
      day.inPeriod = holds(period, date);
      open.days[static_cast<std::size_t>(column)] = std::move(day);
    }
    if (column == 6 || i == n - 1) {
      open.id = month.id + "-" + std::to_string(month.weeks.size());
      month.weeks.push_back(std::move(open));
      open = HistoryRecurringCalendarWeek();
    }
  }
  const auto isEmpty = [](const HistoryRecurringCalendarWeek& week) {
    return std::none_of(week.days.begin(), week.days.end(),
                        [](const auto& cell) { return cell.has_value(); });
  };
  while (!month.weeks.empty() && isEmpty(month.weeks.back())) month.weeks.pop_back();
  while (!month.weeks.empty() && isEmpty(month.weeks.front())) month.weeks.erase(month.weeks.begin());
  if (month.weeks.empty()) return std::nullopt;
  month.label = upperAscii(shortMonthName(month.id + "-01"));
  return month;
}

std::vector<RecurringDate> sortedDates(const std::set<std::string>& keys) {
  std::vector<RecurringDate> dates;
  dates.reserve(keys.size());
  for (const std::string& key : keys) {
    if (auto date = recurringDate(key)) dates.push_back(*date);
  }
  std::sort(dates.begin(), dates.end());
  dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
  return dates;
}

}  // namespace

std::optional<HistoryRecurringCalendarMonth> recurringCalendarMonth(RecurringDate monthStart,
                                                                    const std::set<std::string>& observed,
                                                                    const std::set<std::string>& periodDays,
                                                                    std::string_view gridStart,
                                                                    std::string_view gridEnd) {
  const auto start = recurringDate(gridStart);
  const auto end = recurringDate(gridEnd);
  if (!start || !end) return std::nullopt;
  return buildMonth(monthStart, sortedDates(observed), sortedDates(periodDays), *start, *end);
}

std::vector<HistoryRecurringCalendarMonth> recurringCalendarMonths(const std::vector<std::string>& days,
                                                                   const std::set<std::string>& periodDays,
                                                                   int mostMonths) {
  const std::vector<RecurringDate> observed = realDays(days);
  if (observed.empty()) return {};
  const std::vector<RecurringDate> period = sortedDates(periodDays);
  const RecurringDate first = observed.front();
  const RecurringDate last = observed.back();
  const RecurringDate gridStart = first - (recurringWeekday(first) - 1);
  const RecurringDate gridEnd = last + (7 - recurringWeekday(last));
  const RecurringDate firstMonth = recurringMonthStart(first);
  const RecurringDate lastMonth = recurringMonthStart(last);
  const std::int64_t between = monthIndex(lastMonth) - monthIndex(firstMonth);
  const std::int64_t skipped = std::max<std::int64_t>(0, between + 1 - mostMonths);
  std::vector<HistoryRecurringCalendarMonth> months;
  for (RecurringDate month = recurringAddingMonths(firstMonth, skipped); month <= lastMonth;
       month = recurringAddingMonths(month, 1)) {
    if (auto built = buildMonth(month, observed, period, gridStart, gridEnd))
      months.push_back(std::move(*built));
  }
  return months;
}

std::optional<std::string> streamRecurrenceSentence(const std::vector<std::string>& days, bool stopped,
                                                    const Localizer& localizer) {
  const std::vector<RecurringDate> dates = realDays(days);
  if (dates.size() < 2) return std::nullopt;
  const auto span = recurringInclusiveDays(*dates.begin(), *dates.rbegin());
  if (!span) return std::nullopt;
  const auto count = static_cast<std::int64_t>(dates.size());
  if (stopped) return localizer.format(kStoppedSentence, {count});
  return localizer.format(kActiveSentence, {count, *span});
}

std::string recurringCalendarAccessibilityLabel(const std::vector<std::string>& days,
                                                const std::vector<std::string>& periodDays, bool stopped,
                                                const Localizer& localizer) {
  const std::vector<RecurringDate> observed = realDays(days);
  std::int64_t inPeriod = 0;
  for (RecurringDate date : realDays(periodDays)) inPeriod += holds(observed, date) ? 1 : 0;
  if (auto sentence = streamRecurrenceSentence(days, stopped, localizer)) {
    const std::string tail =
        inPeriod == 1 ? localizer.text(kOneInPeriod) : localizer.format(kManyInPeriod, {inPeriod});
    return *sentence + ". " + tail;
  }
  for (const std::string& key : days) {
    if (auto date = recurringDate(key)) {
      const std::string label = dayLabelWithYear(recurringDayKey(*date));
      return localizer.format(inPeriod > 0 ? kOnlyDayInPeriod : kOnlyDayBefore, {label});
    }
  }
  return {};
}

std::string recurringHiddenMonthsText(std::int64_t count) {
  return "+" + std::to_string(count) + " earlier " + (count == 1 ? "month" : "months");
}

RecurringCalendarFit recurringCalendarFit(std::optional<double> proposedWidth, int totalMonths,
                                          int builtMonths, double monthWidth,
                                          const std::function<double(int)>& markerWidth) {
  const auto fitFor = [&](int visible) {
    RecurringCalendarFit fit;
    fit.visibleMonths = visible;
    fit.width = visible * monthWidth + std::max(visible - 1, 0) * kRecurringMonthGap;
    if (visible < totalMonths) {
      fit.hiddenMonths = totalMonths - visible;
      fit.width += kRecurringMonthGap + markerWidth(fit.hiddenMonths);
    }
    return fit;
  };
  if (builtMonths < 1) return {};
  if (!proposedWidth) return fitFor(1);
  if (std::isinf(*proposedWidth)) return fitFor(builtMonths);
  for (int visible = builtMonths; visible >= 1; --visible) {
    const RecurringCalendarFit fit = fitFor(visible);
    if (fit.width <= *proposedWidth) return fit;
  }
  return fitFor(1);
}

}  // namespace orlune
