#include "profile/narration/you_profile_weekly_change_copy.h"

#include <array>

#include "base/integer_text.h"
#include "database/days/day_labels.h"

namespace orlune {
namespace {

constexpr LocalizedString kMonthEarly{
    "early %@", "early %@", "YOU what is changing: the first third of a month. Placeholder is a month name."};
constexpr LocalizedString kMonthMid{
    "mid-%@", "mid-%@", "YOU what is changing: the middle of a month. Placeholder is a month name."};
constexpr LocalizedString kMonthLate{
    "late %@", "late %@", "YOU what is changing: the last third of a month. Placeholder is a month name."};

constexpr const char* kChangeDurationComment =
    "YOU weekly change: placeholders are the later daily duration, when the later period began, and the "
    "earlier "
    "daily duration.";
// Indexed by YouProfileChangeMetric.
constexpr std::array<LocalizedString, 5> kWeeklyChangeSentences = {{
    {"You are now active about %@ a day; before %@, about %@.",
     "You are now active about %@ a day; before %@, about %@.", kChangeDurationComment},
    {"Your days now start around %@; before %@, around %@.",
     "Your days now start around %@; before %@, around %@.",
     "YOU weekly change: placeholders are the later start time, when the later period began, and the earlier "
     "start "
     "time."},
    {"You now spend about %@ a day in long stretches of focus; before %@, about %@.",
     "You now spend about %@ a day in long stretches of focus; before %@, about %@.", kChangeDurationComment},
    {"You now spend about %@ a day in meetings; before %@, about %@.",
     "You now spend about %@ a day in meetings; before %@, about %@.", kChangeDurationComment},
    {"About %@ a day is now personal time; before %@, about %@.",
     "About %@ a day is now personal time; before %@, about %@.", kChangeDurationComment},
}};

constexpr std::array<LocalizedString, 5> kChangeMetricLabels = {{
    {"active time a day", "active time a day", "YOU chart metric: active time per day."},
    {"start of the day", "start of the day", "YOU chart metric: when the day started."},
    {"time in focus a day", "time in focus a day",
     "YOU chart metric: time in long stretches of focus per day."},
    {"meeting time a day", "meeting time a day", "YOU chart metric: meeting time per day."},
    {"personal time a day", "personal time a day", "YOU chart metric: personal time per day."},
}};

constexpr LocalizedString kPointNotComparable{
    "%@: not comparable", "%@: not comparable",
    "YOU chart weekly data item for a week that can't be compared: placeholder is the week period."};
constexpr LocalizedString kPointAround{
    "%@: around %@", "%@: around %@",
    "YOU chart weekly data item: first placeholder is week period; second is a time of day."};
constexpr LocalizedString kPointAbout{
    "%@: about %@", "%@: about %@",
    "YOU chart weekly data item: first placeholder is week period; second is spoken duration."};
constexpr LocalizedString kTrendAccessibility{
    "%@ Each week: %@.", "%@ Each week: %@.",
    "YOU chart text equivalent: placeholders are the change's sentence and the ordered weekly values."};

}  // namespace

int YouProfileWeeklyChangeCopy::dayOfMonth(std::string_view dayKey) {
  std::string_view last;
  std::size_t start = 0;
  while (start <= dayKey.size()) {
    const std::size_t dash = dayKey.find('-', start);
    const std::string_view piece =
        dayKey.substr(start, dash == std::string_view::npos ? dayKey.npos : dash - start);
    if (!piece.empty()) last = piece;
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  if (last.empty()) return 1;
  const std::optional<std::int64_t> value = parsePlatformInteger(last);
  if (!value || *value < INT32_MIN || *value > INT32_MAX) return 1;
  return static_cast<int>(*value);
}

std::string YouProfileWeeklyChangeCopy::monthThird(std::string_view dayKey) const {
  const std::string month = monthName(dayKey);
  const int day = dayOfMonth(dayKey);
  if (day < 11) return shared_.format(kMonthEarly, {month});
  if (day <= 20) return shared_.format(kMonthMid, {month});
  return shared_.format(kMonthLate, {month});
}

std::string YouProfileWeeklyChangeCopy::whenPhrase(std::string_view dayKey) const {
  if (dayOfMonth(dayKey) > 10) return monthThird(dayKey);
  return monthName(dayKey);
}

std::string YouProfileWeeklyChangeCopy::metricLabel(YouProfileChangeMetric metric) const {
  return shared_.text(kChangeMetricLabels[static_cast<std::size_t>(metric)]);
}

std::string YouProfileWeeklyChangeCopy::amountText(std::int64_t ms, YouProfileChangeMetric metric) const {
  if (metric == YouProfileChangeMetric::startTime) return shared_.scheduleTimeOfDayText(ms / 60000);
  return shared_.spokenDuration(ms);
}

std::string YouProfileWeeklyChangeCopy::sentence(const YouProfileWeeklyChange& change) const {
  return shared_.format(kWeeklyChangeSentences[static_cast<std::size_t>(change.metric)],
                        {amountText(change.laterMs, change.metric), whenPhrase(change.laterPeriod.start),
                         amountText(change.earlierMs, change.metric)});
}

std::string YouProfileWeeklyChangeCopy::pointText(const YouProfileTrendPointCopy& point,
                                                  YouProfileChangeMetric metric) const {
  if (!point.valueLabel) return shared_.format(kPointNotComparable, {point.periodLabel});
  if (metric == YouProfileChangeMetric::startTime) {
    return shared_.format(kPointAround, {point.periodLabel, *point.valueLabel});
  }
  return shared_.format(kPointAbout, {point.periodLabel, *point.valueLabel});
}

YouProfileTrendCopy YouProfileWeeklyChangeCopy::trendCopy(const YouProfileWeeklyChange& change,
                                                          std::string metricLabel) const {
  YouProfileTrendCopy trend;
  trend.metricLabel = std::move(metricLabel);
  trend.direction = change.direction;
  const std::int64_t difference = change.laterMs - change.earlierMs;
  trend.magnitudeMs = difference < 0 ? -difference : difference;
  trend.magnitudeLabel = shared_.spokenDuration(trend.magnitudeMs);
  trend.earlierPeriodLabel =
      YouProfileSharedCopy::dayRangeLabel(change.earlierPeriod.start, change.earlierPeriod.end);
  trend.laterPeriodLabel =
      YouProfileSharedCopy::dayRangeLabel(change.laterPeriod.start, change.laterPeriod.end);
  std::string weeks;
  for (const YouProfileWeeklyPoint& point : change.points) {
    YouProfileTrendPointCopy copy;
    copy.period = point.period;
    copy.periodLabel = YouProfileSharedCopy::dayRangeLabel(point.period.start, point.period.end);
    copy.valueMs = point.valueMs;
    if (point.valueMs) copy.valueLabel = amountText(*point.valueMs, change.metric);
    if (!trend.points.empty()) weeks += "; ";
    weeks += pointText(copy, change.metric);
    trend.points.push_back(std::move(copy));
  }
  trend.accessibilityLabel = shared_.format(kTrendAccessibility, {sentence(change), weeks});
  return trend;
}

}  // namespace orlune
