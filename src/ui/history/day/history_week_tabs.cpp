#include "ui/history/day/history_week_tabs.h"

#include <algorithm>
#include <charconv>

#include "base/unicode_text.h"
#include "database/days/day_key.h"
#include "database/days/day_labels.h"

namespace orlune {

namespace {

// The key `days` days after the key's date; none for a malformed key.
std::optional<std::string> weekTabsDayKeyAdding(std::string_view day, int days) {
  const auto date = dayLabelDate(day);
  if (!date || !weekdayOfDayKey(day)) return std::nullopt;
  return dayKeyOfDate(dayLabelDateAddingDays(*date, days), labelCalendar());
}

std::string weekTabsDayNumber(std::string_view key) {
  const std::string_view last = key.size() >= 2 ? key.substr(key.size() - 2) : key;
  int value = 0;
  const auto [end, error] = std::from_chars(last.data(), last.data() + last.size(), value);
  if (error != std::errc() || end != last.data() + last.size() || value < 0) return "0";
  return std::to_string(value);
}

int weekTabsMonthOf(std::string_view key) {
  const auto parts = parseDayKeyParts(key);
  return parts ? static_cast<int>(parts->month) : 0;
}

}  // namespace

std::optional<std::string> weekStartDayKey(std::string_view day) {
  const auto weekday = weekdayOfDayKey(day);
  if (!weekday) return std::nullopt;
  return weekTabsDayKeyAdding(day, -((*weekday + 5) % 7));
}

std::vector<HistoryDateTab> historyDateTabs(std::string_view day, std::string_view today,
                                            const std::optional<std::string>& earliestRecordedDay) {
  const auto monday = weekStartDayKey(day);
  if (!monday) return {};
  const std::string_view recordingStart =
      earliestRecordedDay ? std::string_view(*earliestRecordedDay) : today;
  std::vector<HistoryDateTab> tabs;
  tabs.reserve(7);
  int previousMonth = 0;
  for (int i = 0; i < 7; ++i) {
    const auto key = weekTabsDayKeyAdding(*monday, i);
    const auto date = key ? dayLabelDate(*key) : std::nullopt;
    if (!key || !date) return {};
    HistoryDateTab tab;
    tab.day = *key;
    tab.weekday = toUppercase(dateLabel(*date, DateLabelStyle::short_, DateLabelStyle::none));
    tab.dayNumber = weekTabsDayNumber(*key);
    const int month = weekTabsMonthOf(*key);
    if (i == 0 || month != previousMonth) tab.monthLabel = toUppercase(shortMonthName(*key));
    previousMonth = month;
    tab.isBeforeRecording = tab.day < recordingStart;
    tab.isFuture = today < std::string_view(tab.day);
    tabs.push_back(std::move(tab));
  }
  return tabs;
}

std::optional<HistoryWeekStep> previousWeekStep(std::string_view day,
                                                const std::optional<std::string>& earliestRecordedDay) {
  if (!earliestRecordedDay) return std::nullopt;
  const auto earliestWeek = weekStartDayKey(*earliestRecordedDay);
  const auto candidate = weekTabsDayKeyAdding(day, -7);
  if (!earliestWeek || !candidate) return std::nullopt;
  const auto candidateWeek = weekStartDayKey(*candidate);
  if (!candidateWeek || *candidateWeek < *earliestWeek) return std::nullopt;
  return HistoryWeekStep{std::max(*candidate, *earliestRecordedDay), weekRangeLabel(*candidateWeek)};
}

std::optional<HistoryWeekStep> nextWeekStep(std::string_view day, std::string_view today,
                                            const std::optional<std::string>& earliestRecordedDay) {
  const auto week = weekStartDayKey(day);
  const auto nextWeek = week ? weekTabsDayKeyAdding(*week, 7) : std::nullopt;
  if (!nextWeek) return std::nullopt;
  if (today < std::string_view(*nextWeek)) return std::nullopt;
  auto candidate = weekTabsDayKeyAdding(day, 7);
  if (!candidate) return std::nullopt;
  if (today < std::string_view(*candidate)) candidate = std::string(today);
  const std::string target =
      earliestRecordedDay ? std::max(*candidate, *earliestRecordedDay) : std::string(today);
  const auto targetWeek = weekStartDayKey(target);
  if (!targetWeek) return std::nullopt;
  return HistoryWeekStep{target, weekRangeLabel(*targetWeek)};
}

}  // namespace orlune
