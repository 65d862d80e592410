#include "profile/source/you_profile_early_activity.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/days/next_local_midnight.h"
#include "database/sql/connection.h"
#include "profile/engine/you_profile_analysis.h"
#include "settings/meta_store.h"

namespace orlune {
namespace {

constexpr int kEarlyActivityDays = 14;
constexpr std::int64_t kRecordingGapEventMinimumMs = 86'400'000;
constexpr std::size_t kRecordingGapLabelLimit = 2;

bool isRecordingGapLabelSpace(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

// The civil window's bound of a gap day, else the calendar's day.
std::optional<std::pair<std::int64_t, std::int64_t>> recordingGapBounds(const std::string& firstDay,
                                                                        const std::string& lastDay,
                                                                        const std::vector<CivilTimeEra>& eras,
                                                                        const Calendar& calendar) {
  std::optional<std::int64_t> start;
  if (const auto window = CivilTimeEras::window(firstDay, eras, calendar)) {
    start = window->start;
  } else {
    start = dayStartMs(firstDay, calendar);
  }
  std::optional<std::int64_t> end;
  if (const auto window = CivilTimeEras::window(lastDay, eras, calendar)) {
    end = window->end;
  } else if (const auto lastStart = dayStartMs(lastDay, calendar)) {
    end = nextLocalMidnight(*lastStart, calendar);
  }
  if (!start || !end || *start >= *end) return std::nullopt;
  return std::make_pair(*start, *end);
}

}  // namespace

std::string youProfileTrimmedCalendarLabel(std::string_view title) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(title.data());
  const auto length = static_cast<int32_t>(title.size());
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    if (c < 0 || !isRecordingGapLabelSpace(c)) break;
    begin = next;
  }
  int32_t end = length;
  while (end > begin) {
    int32_t previous = end;
    UChar32 c = 0;
    U8_PREV(bytes, begin, previous, c);
    if (c < 0 || !isRecordingGapLabelSpace(c)) break;
    end = previous;
  }
  return std::string(title.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

std::optional<YouProfileEarlyActivitySummary> YouProfileEarlyActivitySummary::load(std::string_view today,
                                                                                   const Calendar& calendar,
                                                                                   Connection& database) {
  const auto todayStart = dayStartMs(today, calendar);
  if (!todayStart) return std::nullopt;
  const std::string startDay =
      dayKeyOfDate(calendar.addingDays(static_cast<double>(*todayStart), -kEarlyActivityDays), calendar);
  YouProfileEarlyActivitySummary summary;
  database.forEach(
      "SELECT day, total_active_ms, deep_work_ms, focus_run_count, mix_meetings_ms, mix_messaging_ms,\n"
      "       mix_output_ms, mix_intake_ms\n"
      "FROM day_rollups\n"
      "WHERE day >= ? AND day < ? AND total_active_ms > 0\n"
      "ORDER BY day",
      sqlArguments(startDay, today), [&](const Row& row) {
        using enum YouProfileContributionMetricKind;
        const std::string day = row.text("day");
        const std::int64_t active = row.int64("total_active_ms");
        const std::int64_t deep = row.int64("deep_work_ms");
        const std::int64_t runs = row.int64("focus_run_count");
        if (summary.activeDayCount == 0) summary.range.start = day;
        summary.range.end = day;
        ++summary.activeDayCount;
        summary.totalActiveMs += active;
        summary.deepWorkMs += deep;
        summary.focusRunCount += static_cast<int>(runs);
        summary.workModes.meetingsMs += row.int64("mix_meetings_ms");
        summary.workModes.messagingMs += row.int64("mix_messaging_ms");
        summary.workModes.outputMs += row.int64("mix_output_ms");
        summary.workModes.intakeMs += row.int64("mix_intake_ms");
        summary.days.push_back({day,
                                1,
                                {YouProfileContributionMetric::integer(activeRecordedMs, active),
                                 YouProfileContributionMetric::integer(deepWorkMs, deep),
                                 YouProfileContributionMetric::integer(focusRuns, runs)}});
      });
  if (summary.activeDayCount == 0) return std::nullopt;
  return summary;
}

std::vector<YouProfileRecordingGapContext> YouProfileRecordingGapContext::load(
    const std::vector<YouProfileRecordingGap>& gaps, const Calendar& calendar, Connection& database) {
  std::vector<YouProfileRecordingGapContext> contexts;
  if (gaps.empty()) return contexts;
  std::optional<std::string> enabled;
  try {
    enabled = MetaStore::value(MetaKey::calendarEnabled, database);
  } catch (const SqlError&) {
    return contexts;  // unreadable counts as off
  }
  if (enabled != "1") return contexts;
  for (const auto& gap : gaps) {
    const auto eras = CivilTimeEras::load(database);
    const auto bounds = recordingGapBounds(gap.range.start, gap.range.end, eras, calendar);
    if (!bounds) continue;
    const auto [start, end] = *bounds;
    std::vector<std::string> labels;
    database.forEach(
        "SELECT title,\n"
        "       MIN(end_ts, ?) - MAX(start_ts, ?) AS overlap_ms\n"
        "FROM events\n"
        "WHERE deletion_state = 'active'\n"
        "  AND start_ts < ? AND end_ts > ?\n"
        "  AND (is_all_day = 1 OR end_ts - start_ts >= ?)\n"
        "  AND length(trim(title)) > 0\n"
        "ORDER BY overlap_ms DESC, start_ts ASC",
        sqlArguments(end, start, end, start, kRecordingGapEventMinimumMs), [&](const Row& row) {
          if (labels.size() >= kRecordingGapLabelLimit) return;
          std::string label = youProfileTrimmedCalendarLabel(row.optionalText("title").value_or(""));
          if (label.empty() || std::find(labels.begin(), labels.end(), label) != labels.end()) return;
          labels.push_back(std::move(label));
        });
    if (!labels.empty()) contexts.push_back({gap.range, std::move(labels)});
  }
  return contexts;
}

}  // namespace orlune
