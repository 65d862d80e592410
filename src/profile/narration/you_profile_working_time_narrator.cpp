#include "profile/narration/you_profile_working_time_narrator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/integer_text.h"
#include "profile/narration/you_profile_record_line_over_days.h"

namespace orlune {
namespace {

constexpr LocalizedString workingCopy(std::string_view english, std::string_view comment) {
  return {english, english, comment};
}

constexpr const char* kWorkingClockComment = "YOU working time: placeholder is a clock time.";
constexpr LocalizedString kWorkingStartRecent =
    workingCopy("In the last two weeks, your workdays started around %@.", kWorkingClockComment);
constexpr LocalizedString kWorkingStartRecentSynthesis =
    workingCopy("Lately your workdays have started around %@.", kWorkingClockComment);
constexpr LocalizedString kWorkingStartRecurring =
    workingCopy("On workdays you tend to start around %@.", kWorkingClockComment);
constexpr LocalizedString kWorkingLongestClaim = workingCopy(
    "%@ tend to be your longest days.", "YOU working time: placeholder is a plural weekday name.");
constexpr LocalizedString kWorkingLongestBullet =
    workingCopy("You tend to be active about %@ on %@ and about %@ on other workdays.",
                "YOU working time: a duration, a plural weekday name, and the duration of other workdays.");
constexpr LocalizedString kWorkingStartVariant = workingCopy(
    "In the last two weeks, that was less true: your workdays started around %@.", kWorkingClockComment);
constexpr LocalizedString kWorkingLongestVariant = workingCopy(
    "In the last two weeks, that was less true: you were active about %@ on %@ and about %@ on other "
    "workdays.",
    "YOU working time fortnight: a duration, a plural weekday name, and the duration of other workdays.");
constexpr LocalizedString kWorkingStartEarlier =
    workingCopy("on workdays you tended to start around %@.", kWorkingClockComment);
constexpr LocalizedString kWorkingLongestEarlier = workingCopy(
    "%@ tended to be your longest days.", "YOU working time: placeholder is a plural weekday name.");

constexpr LocalizedString kWorkingStartAndFinishLine =
    workingCopy("Your days started around %@ and ended around %@.",
                "YOU working time Record line: clock times of the start and the end of the day.");
constexpr LocalizedString kWorkingStartAndFinishSummary =
    workingCopy("Measured on %lld recorded days. Each day runs from its first recorded activity to its last.",
                "YOU working time evidence: placeholder is the day count.");
constexpr LocalizedString kWorkingHoursLine =
    workingCopy("On an average workday, you were active for about %@.",
                "YOU working time Record line: placeholder is a duration.");
constexpr LocalizedString kWorkingHoursSummary = workingCopy(
    "Measured on %lld recorded workdays: all their active time, meetings included, divided by the number of "
    "days.",
    "YOU working time evidence: placeholder is the workday count.");
constexpr LocalizedString kWorkingWithinLine =
    workingCopy("About %@ a workday fell within your work hours.",
                "YOU working time Record line: placeholder is a duration.");
constexpr LocalizedString kWorkingWithinSummary = workingCopy(
    "Measured on %lld recorded workdays: the active time between the start and end of your scheduled hours, "
    "divided by the number of days.",
    "YOU working time evidence: placeholder is the workday count.");
constexpr LocalizedString kWorkingLongestLine =
    workingCopy("%@ were the longest, at about %@.",
                "YOU working time Record line: a plural weekday name and its average duration.");
constexpr LocalizedString kWorkingLongestSummary = workingCopy(
    "Measured on %lld of %lld recorded days, as an average for each weekday. A weekday is compared once %lld "
    "of "
    "its days were recorded.",
    "YOU working time evidence: days on that weekday, all recorded days, and the fewest days a weekday "
    "needs.");
constexpr LocalizedString kWorkingOutsideLine =
    workingCopy("You were active for about %@ a week outside your work hours and on days off.",
                "YOU working time Record line: placeholder is a duration a week.");
constexpr LocalizedString kWorkingOutsideSummary = workingCopy(
    "Measured on %lld recorded days. This counts time before and after your normal hours, and on days off.",
    "YOU working time evidence: placeholder is the day count.");
constexpr LocalizedString kWorkingOutsideWorkdaysLine =
    workingCopy("You were active outside your work hours on %lld of %lld workdays.",
                "YOU working time Record line: workdays with activity outside the hours, all workdays.");
constexpr LocalizedString kWorkingOutsideWorkdaysSummary = workingCopy(
    "Measured on %lld recorded workdays. A workday counts when any activity fell before or after its "
    "scheduled "
    "hours.",
    "YOU working time evidence: placeholder is the workday count.");

constexpr std::int64_t kWorkingWeekdayFewestDays = 3;

std::optional<std::int64_t> workingTemplateInteger(const std::map<std::string, std::string>& values,
                                                   const std::string& name) {
  const auto found = values.find(name);
  if (found == values.end()) return std::nullopt;
  return parsePlatformInteger(found->second);
}

std::int64_t workingSlot(const std::vector<std::int64_t>& values, std::size_t index) {
  return index < values.size() ? values[index] : 0;
}

std::int64_t workingMeanActive(const YouProfileWorkingTimeNarrator::DayRefs& days) {
  if (days.empty()) return 0;
  std::int64_t sum = 0;
  for (const auto& day : days) sum += day.facts.activeMs;
  return sum / static_cast<std::int64_t>(days.size());
}

}  // namespace

YouProfileWorkingTimeNarrator::ClaimText YouProfileWorkingTimeNarrator::dayStartClaim(int startMinute,
                                                                                      bool recent) const {
  const std::string clock = shared_.scheduleTimeOfDayText(startMinute);
  if (recent)
    return {shared_.format(kWorkingStartRecent, {clock}),
            shared_.format(kWorkingStartRecentSynthesis, {clock})};
  std::string text = shared_.format(kWorkingStartRecurring, {clock});
  return {text, text};
}

YouProfileWorkingTimeNarrator::LongestWeekdayText YouProfileWorkingTimeNarrator::longestWeekdayClaim(
    ISOWeekday weekday, std::int64_t weekdayMs, std::int64_t otherMs) const {
  const std::string name = shared_.pluralWeekdayName(weekday);
  std::string text = shared_.format(kWorkingLongestClaim, {name});
  return {text, text,
          shared_.format(kWorkingLongestBullet,
                         {shared_.spokenDuration(weekdayMs), name, shared_.spokenDuration(otherMs)})};
}

std::optional<std::string> YouProfileWorkingTimeNarrator::fortnightVariant(
    const YouProfileObservationFinding& finding, const YouProfileWindowMeasurement& measurement) const {
  if (finding.as<YouProfileDayStart>()) {
    const auto* measured = std::get_if<YouProfileWindowMeasurement::DayStart>(&measurement.values);
    if (!measured) return std::nullopt;
    return shared_.format(kWorkingStartVariant, {shared_.scheduleTimeOfDayText(measured->startMinute)});
  }
  if (const auto* longest = finding.as<YouProfileLongestWeekday>()) {
    const auto* measured = std::get_if<YouProfileWindowMeasurement::LongestWeekday>(&measurement.values);
    if (!measured) return std::nullopt;
    return shared_.format(kWorkingLongestVariant, {shared_.spokenDuration(measured->weekdayMs),
                                                   shared_.pluralWeekdayName(longest->weekday),
                                                   shared_.spokenDuration(measured->otherMs)});
  }
  return std::nullopt;
}

std::optional<std::string> YouProfileWorkingTimeNarrator::earlierClaim(
    std::string_view templateKey, const std::map<std::string, std::string>& values) const {
  if (templateKey == "dayStart") {
    const std::optional<std::int64_t> start = workingTemplateInteger(values, "startMinute");
    if (!start) return std::nullopt;
    return shared_.format(kWorkingStartEarlier, {shared_.scheduleTimeOfDayText(*start)});
  }
  if (templateKey == "longestWeekday") {
    const std::optional<std::int64_t> number = workingTemplateInteger(values, "weekday");
    const std::optional<ISOWeekday> weekday = number ? isoWeekdayFromNumber(*number) : std::nullopt;
    if (!weekday) return std::nullopt;
    return shared_.format(kWorkingLongestEarlier, {shared_.pluralWeekdayName(*weekday)});
  }
  return std::nullopt;
}

YouProfileWorkingTimeNarrator::DayRefs YouProfileWorkingTimeNarrator::scheduledActiveDays(
    const YouProfileRecordHistory& record, const WorkingSchedule& schedule, const Calendar& calendar) {
  std::vector<const YouProfileRecordHistory::Day*> kept;
  for (const auto& day : record.days) {
    if (day.facts.activeMs <= 0) continue;
    const std::optional<ISOWeekday> weekday = YouProfileRecordHistory::weekday(day.day, calendar);
    if (weekday && schedule.ranges.contains(*weekday)) kept.push_back(&day);
  }
  return DayRefs(std::move(kept));
}

std::int64_t YouProfileWorkingTimeNarrator::activeWithinMinutes(
    const YouProfileClaimChapterFacts::WorkClassTime& halfHours, int startMinute, int endMinute) {
  std::int64_t total = 0;
  for (int i = 0; i < 48; ++i) {
    const int overlap = std::min(endMinute, 30 * i + 30) - std::max(startMinute, 30 * i);
    if (overlap < 1) continue;
    const auto index = static_cast<std::size_t>(i);
    const std::int64_t slot =
        std::min<std::int64_t>(workingSlot(halfHours.work, index) + workingSlot(halfHours.personal, index) +
                                   workingSlot(halfHours.unclassified, index),
                               1'800'000);
    total += slot * overlap / 30;
  }
  return total;
}

std::optional<YouProfileWorkingTimeNarrator::WeekdayMean> YouProfileWorkingTimeNarrator::longestWeekday(
    const DayRefs& days, const Calendar& calendar) {
  std::array<std::int64_t, 7> sums{};
  std::array<std::int64_t, 7> counts{};
  for (const auto& day : days) {
    const std::optional<ISOWeekday> weekday = YouProfileRecordHistory::weekday(day.day, calendar);
    if (!weekday) continue;
    const auto index = static_cast<std::size_t>(isoWeekdayNumber(*weekday) - 1);
    sums[index] += day.facts.activeMs;
    ++counts[index];
  }
  std::optional<WeekdayMean> longest;
  for (std::size_t i = 0; i < 7; ++i) {
    if (counts[i] < kWorkingWeekdayFewestDays) continue;
    const std::int64_t mean = sums[i] / counts[i];
    if (!longest || mean > longest->meanMs) longest = WeekdayMean{kAllISOWeekdays[i], mean};
  }
  return longest;
}

std::optional<YouProfileRecordLine> YouProfileWorkingTimeNarrator::startAndFinishLine(
    const YouProfileRecordHistory& record, RetentionPolicy policy) const {
  std::vector<std::string> counted;
  std::vector<std::int64_t> starts;
  std::vector<std::int64_t> ends;
  for (const auto& day : YouProfileRecordDays::active(record)) {
    if (!day.facts.firstActivityMinute || !day.facts.lastActivityMinute) continue;
    counted.push_back(day.day);
    starts.push_back(*day.facts.firstActivityMinute);
    ends.push_back(*day.facts.lastActivityMinute);
  }
  if (counted.size() < 5) return std::nullopt;
  const std::int64_t start = *YouProfileRecordHistory::median(starts);
  const std::int64_t end = *YouProfileRecordHistory::median(ends);
  return youProfileRecordLineOverDays(
      "record.workingTime.startAndFinish",
      shared_.format(kWorkingStartAndFinishLine,
                     {shared_.scheduleTimeOfDayText(start), shared_.scheduleTimeOfDayText(end)}),
      counted, shared_.format(kWorkingStartAndFinishSummary, {static_cast<std::int64_t>(counted.size())}),
      policy, shared_.localizer());
}

std::optional<YouProfileRecordLine> YouProfileWorkingTimeNarrator::hoursLine(
    const YouProfileRecordHistory& record, const WorkingSchedule& schedule, RetentionPolicy policy,
    const Calendar& calendar) const {
  const DayRefs days = scheduledActiveDays(record, schedule, calendar);
  if (days.size() < 5) return std::nullopt;
  return youProfileRecordLineOverDays(
      "record.workingTime.hours",
      shared_.format(kWorkingHoursLine, {shared_.spokenDuration(workingMeanActive(days))}), days.keys(),
      shared_.format(kWorkingHoursSummary, {static_cast<std::int64_t>(days.size())}), policy,
      shared_.localizer());
}

std::optional<YouProfileRecordLine> YouProfileWorkingTimeNarrator::withinHoursLine(
    const YouProfileRecordHistory& record, const WorkingSchedule& schedule, RetentionPolicy policy,
    const Calendar& calendar) const {
  const DayRefs days = scheduledActiveDays(record, schedule, calendar);
  if (days.size() < 5) return std::nullopt;
  std::int64_t inside = 0;
  for (const auto& day : days) {
    const std::optional<ISOWeekday> weekday = YouProfileRecordHistory::weekday(day.day, calendar);
    if (!weekday) continue;
    const WorkingTimeRange& range = schedule.ranges.at(*weekday);
    inside += activeWithinMinutes(day.facts.workClassByHalfHour, range.startMinute, range.endMinute);
  }
  const std::int64_t mean = inside / static_cast<std::int64_t>(days.size());
  if (mean < 1) return std::nullopt;
  return youProfileRecordLineOverDays(
      "record.workingTime.withinHours", shared_.format(kWorkingWithinLine, {shared_.spokenDuration(mean)}),
      days.keys(), shared_.format(kWorkingWithinSummary, {static_cast<std::int64_t>(days.size())}), policy,
      shared_.localizer());
}

std::optional<YouProfileRecordLine> YouProfileWorkingTimeNarrator::longestDayLine(
    const YouProfileRecordHistory& record, const WorkingSchedule& schedule, RetentionPolicy policy,
    const Calendar& calendar) const {
  const DayRefs scheduled = scheduledActiveDays(record, schedule, calendar);
  if (scheduled.size() < 5) return std::nullopt;
  const std::int64_t workdayMean = workingMeanActive(scheduled);
  const DayRefs active = YouProfileRecordDays::active(record);
  const std::optional<WeekdayMean> longest = longestWeekday(active, calendar);
  if (!longest || workdayMean >= longest->meanMs) return std::nullopt;
  const std::string longestText = shared_.spokenDuration(longest->meanMs);
  if (shared_.spokenDuration(workdayMean) == longestText) return std::nullopt;
  const auto onWeekday =
      std::count_if(active.begin(), active.end(), [&](const YouProfileRecordHistory::Day& day) {
        return YouProfileRecordHistory::weekday(day.day, calendar) == longest->weekday;
      });
  return youProfileRecordLineOverDays(
      "record.workingTime.longestDay",
      shared_.format(kWorkingLongestLine, {shared_.pluralWeekdayName(longest->weekday), longestText}),
      active.keys(),
      shared_.format(kWorkingLongestSummary,
                     {static_cast<std::int64_t>(onWeekday), static_cast<std::int64_t>(active.size()),
                      kWorkingWeekdayFewestDays}),
      policy, shared_.localizer());
}

std::optional<YouProfileRecordLine> YouProfileWorkingTimeNarrator::outsideScheduleLine(
    const std::vector<YouProfileFact>& facts, RetentionPolicy policy,
    const std::set<ISOWeekday>& scheduledWeekdays, const Calendar& calendar) const {
  std::vector<std::string> counted;
  std::int64_t total = 0;
  for (const auto& fact : facts) {
    if (!fact.recordedMs || *fact.recordedMs < 1 || !fact.offSchedule) continue;
    counted.push_back(fact.day);
    total += fact.offSchedule->beforeScheduleMs + fact.offSchedule->afterScheduleMs;
  }
  if (counted.size() < 5) return std::nullopt;
  const double weeks = YouProfileRecordHistory::weekEquivalents(counted, scheduledWeekdays, calendar);
  if (!(weeks > 0)) return std::nullopt;
  const auto weekly = static_cast<std::int64_t>(std::llround(static_cast<double>(total) / weeks));
  if (weekly < 900'000) return std::nullopt;
  return youProfileRecordLineOverDays(
      "record.workingTime.outsideSchedule",
      shared_.format(kWorkingOutsideLine, {shared_.spokenDuration(weekly)}), counted,
      shared_.format(kWorkingOutsideSummary, {static_cast<std::int64_t>(counted.size())}), policy,
      shared_.localizer());
}

std::optional<YouProfileRecordLine> YouProfileWorkingTimeNarrator::outsideHoursWorkdaysLine(
    const std::vector<YouProfileFact>& facts, RetentionPolicy policy) const {
  std::vector<std::string> counted;
  std::int64_t outside = 0;
  for (const auto& fact : facts) {
    if (!fact.recordedMs || *fact.recordedMs < 1 || !fact.expectedMs || *fact.expectedMs < 1 ||
        !fact.offSchedule) {
      continue;
    }
    counted.push_back(fact.day);
    if (fact.offSchedule->beforeOccurrenceCount >= 1 || fact.offSchedule->afterOccurrenceCount >= 1)
      ++outside;
  }
  if (counted.size() < 5 || outside == 0) return std::nullopt;
  const auto workdays = static_cast<std::int64_t>(counted.size());
  return youProfileRecordLineOverDays("record.workingTime.outsideHoursWorkdays",
                                      shared_.format(kWorkingOutsideWorkdaysLine, {outside, workdays}),
                                      counted, shared_.format(kWorkingOutsideWorkdaysSummary, {workdays}),
                                      policy, shared_.localizer());
}

std::vector<YouProfileRecordLine> YouProfileWorkingTimeNarrator::recordLines(
    const YouProfileSourceSnapshot& snapshot, const Calendar& calendar) const {
  const YouProfileRecordHistory& record = snapshot.record;
  const WorkingSchedule& schedule = snapshot.semanticState.schedule.schedule;
  const RetentionPolicy policy = snapshot.retention;
  std::set<ISOWeekday> scheduledWeekdays;
  for (const auto& [weekday, range] : schedule.ranges) scheduledWeekdays.insert(weekday);
  std::vector<YouProfileRecordLine> lines;
  for (auto line : {startAndFinishLine(record, policy), hoursLine(record, schedule, policy, calendar),
                    withinHoursLine(record, schedule, policy, calendar),
                    longestDayLine(record, schedule, policy, calendar),
                    outsideScheduleLine(snapshot.facts.history, policy, scheduledWeekdays, calendar),
                    outsideHoursWorkdaysLine(snapshot.facts.history, policy)}) {
    if (line) lines.push_back(std::move(*line));
  }
  return lines;
}

}  // namespace orlune
