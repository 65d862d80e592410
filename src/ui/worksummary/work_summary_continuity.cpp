#include "ui/worksummary/work_summary_continuity.h"

#include <algorithm>
#include <cmath>

#include "database/days/day_labels.h"
#include "database/days/duration_labels.h"

namespace orlune::WorkSummaryPresentation {

namespace {

constexpr LocalizedString kUnbrokenTitle{"Unbroken time by day", "Unbroken time by day",
                                         "Chart heading: time in unbroken runs on each day"};
constexpr LocalizedString kFocusTitle{"Focus time by day", "Focus time by day",
                                      "Chart heading: active time in focus sessions on each day"};
constexpr LocalizedString kNoRunsDrawn{"No unbroken runs on these days.", "No unbroken runs on these days.",
                                       "The chart when no day drawn has a run"};
constexpr LocalizedString kNoSessionsDrawn{"No focus sessions on these days.",
                                           "No focus sessions on these days.",
                                           "The chart when no day drawn has a session"};
constexpr LocalizedString kRunsUnit{"in unbroken runs", "in unbroken runs",
                                    "Unit beside a typical day's time in runs"};
constexpr LocalizedString kSessionsUnit{"in focus sessions", "in focus sessions",
                                        "Unit beside a typical day's time in sessions"};
constexpr LocalizedString kNoRuns{"No unbroken runs in this period", "No unbroken runs in this period",
                                  "The period has no unbroken run"};
constexpr LocalizedString kNoSessions{"No focus sessions in this period", "No focus sessions in this period",
                                      "The period has no focus session"};
constexpr LocalizedString kRunBar{"%@: %@ in unbroken runs", "%@: %@ in unbroken runs",
                                  "Spoken bar of a day. Placeholders: the date, the duration"};
constexpr LocalizedString kSessionBar{"%@: %@ in focus sessions", "%@: %@ in focus sessions",
                                      "Spoken bar of a day. Placeholders: the date, the duration"};
constexpr LocalizedString kOneRun{"1 run in this period \u00B7 longest %@",
                                  "1 run in this period \u00B7 longest %@",
                                  "The number of runs and the longest. Placeholder: duration"};
constexpr LocalizedString kRuns{"%lld runs in this period \u00B7 longest %@",
                                "%lld runs in this period \u00B7 longest %@",
                                "The number of runs and the longest. Placeholders: count, duration"};
constexpr LocalizedString kOneSession{"1 session in this period \u00B7 longest %@",
                                      "1 session in this period \u00B7 longest %@",
                                      "The number of sessions and the longest active time. Placeholder: "
                                      "duration"};
constexpr LocalizedString kSessions{"%lld sessions in this period \u00B7 longest %@",
                                    "%lld sessions in this period \u00B7 longest %@",
                                    "The number of sessions and the longest active time. Placeholders: "
                                    "count, duration"};
constexpr LocalizedString kSessionContexts{
    "%lld on a project \u00B7 %lld on an app or website",
    "%lld on a project \u00B7 %lld on an app or website",
    "Session counts by context. Placeholders: on a project, on an app or website"};
constexpr LocalizedString kRunsExplainer{
    "Half your days had more unbroken time than this, and half had less. An unbroken run is %@ or more in "
    "one "
    "app or website without switching away. A pause over %@ ends it.",
    "Half your days had more unbroken time than this, and half had less. An unbroken run is %@ or more in "
    "one "
    "app or website without switching away. A pause over %@ ends it.",
    "Explains the typical day of runs. Placeholders: minimum length, longest pause"};
constexpr LocalizedString kSessionsExplainer{
    "Half your days had more focus time than this, and half had less. A focus session is %@ or more spent "
    "mostly on one project, app, or website. Quick detours and pauses under %@ don\u2019t end it.",
    "Half your days had more focus time than this, and half had less. A focus session is %@ or more spent "
    "mostly on one project, app, or website. Quick detours and pauses under %@ don\u2019t end it.",
    "Explains the typical day of sessions. Placeholders: minimum length, longest pause"};
constexpr LocalizedString kContinuity{"Continuity", "Continuity", "The summary's continuity heading"};
constexpr LocalizedString kTwoMeasures{"Two separate measures of retained detail",
                                       "Two separate measures of retained detail",
                                       "Qualifier: runs and sessions are not combined"};

const std::map<std::string, std::int64_t>& tableOf(ContinuityMeasure measure, const WorkContinuity& c) {
  return measure == ContinuityMeasure::runs ? c.runMsByDay : c.sessionActiveMsByDay;
}

const LocalizedString& pick(ContinuityMeasure measure, const LocalizedString& runs,
                            const LocalizedString& sessions) {
  return measure == ContinuityMeasure::runs ? runs : sessions;
}

// Whole number rounded half away from zero of a quotient of non-negative
// values.
std::int64_t roundedQuotient(std::int64_t value, std::int64_t by) {
  return value / by + ((value % by) * 2 >= by ? 1 : 0);
}

}  // namespace

ContinuityDays continuityDays(ContinuityMeasure measure, const WorkGlobalMetrics& metrics) {
  ContinuityDays result;
  result.window = latestDayWindow(metrics.daily);
  const auto& table = tableOf(measure, metrics.continuity);
  std::int64_t largest = 0;
  for (const WorkGlobalDay& day : result.window.days) {
    ContinuityDay drawn{day.day, std::nullopt, 0};
    const auto found = table.find(day.day);
    if (found != table.end()) {
      drawn.ms = found->second;
    } else if (!day.hourDetailUnavailable) {
      drawn.ms = 0;
    }
    if (drawn.ms) largest = std::max(largest, *drawn.ms);
    result.days.push_back(std::move(drawn));
  }
  for (ContinuityDay& day : result.days) {
    if (largest >= 1 && day.ms) day.fraction = static_cast<double>(*day.ms) / static_cast<double>(largest);
  }
  return result;
}

std::string continuityChartTitle(ContinuityMeasure measure, const Localizer& localizer) {
  return localizer.text(pick(measure, kUnbrokenTitle, kFocusTitle));
}
std::string continuityEmptyLabel(ContinuityMeasure measure, const Localizer& localizer) {
  return localizer.text(pick(measure, kNoRunsDrawn, kNoSessionsDrawn));
}
std::string continuityUnit(ContinuityMeasure measure, const Localizer& localizer) {
  return localizer.text(pick(measure, kRunsUnit, kSessionsUnit));
}
std::string continuityNoneText(ContinuityMeasure measure, const Localizer& localizer) {
  return localizer.text(pick(measure, kNoRuns, kNoSessions));
}

std::string continuityBarValue(std::optional<std::int64_t> ms, const Localizer& localizer) {
  if (!ms) return std::string(kNoBarValue);
  if (*ms < 1) return durationText(0, localizer);
  std::int64_t minutes = roundedQuotient(*ms, 60'000);
  if (minutes >= 60) {
    minutes = roundedQuotient(minutes, 60) * 60;
  } else {
    minutes = std::max<std::int64_t>(minutes, 1);
  }
  return compactMinutesText(minutes, localizer);
}

std::string continuityBarAccessibilityLabel(ContinuityMeasure measure, std::string_view dayKey,
                                            std::optional<std::int64_t> ms, const Localizer& localizer) {
  if (!ms) return noDetailKeptLabel(dayKey, localizer);
  return localizer.format(pick(measure, kRunBar, kSessionBar),
                          {dayLabelWithYear(dayKey), durationText(*ms, localizer)});
}

std::vector<DayBar> continuityBars(ContinuityMeasure measure, const std::vector<ContinuityDay>& days,
                                   const Localizer& localizer) {
  std::vector<DayBar> bars;
  bars.reserve(days.size());
  for (const ContinuityDay& day : days) {
    bars.push_back(DayBar{day.day, continuityBarValue(day.ms, localizer), day.fraction,
                          continuityBarAccessibilityLabel(measure, day.day, day.ms, localizer)});
  }
  return bars;
}

bool continuityChartIsEmpty(const std::vector<ContinuityDay>& days) {
  return std::none_of(days.begin(), days.end(),
                      [](const ContinuityDay& day) { return day.ms.has_value() && *day.ms != 0; });
}

std::optional<std::int64_t> typicalContinuityMs(ContinuityMeasure measure, const WorkGlobalMetrics& metrics) {
  return typicalOfMeasuredDays(metrics, tableOf(measure, metrics.continuity));
}

std::vector<std::string> continuityFacts(ContinuityMeasure measure, const WorkContinuity& continuity,
                                         const Localizer& localizer) {
  if (measure == ContinuityMeasure::runs) {
    if (continuity.runCount < 1) return {localizer.text(kNoRuns)};
    const std::string longest = durationText(continuity.longestRunMs, localizer);
    if (continuity.runCount == 1) return {localizer.format(kOneRun, {longest})};
    return {localizer.format(kRuns, {static_cast<std::int64_t>(continuity.runCount), longest})};
  }
  if (continuity.sessionCount < 1) return {localizer.text(kNoSessions)};
  const std::string longest = durationText(continuity.longestSessionActiveMs, localizer);
  std::vector<std::string> facts;
  facts.push_back(
      continuity.sessionCount == 1
          ? localizer.format(kOneSession, {longest})
          : localizer.format(kSessions, {static_cast<std::int64_t>(continuity.sessionCount), longest}));
  facts.push_back(
      localizer.format(kSessionContexts, {static_cast<std::int64_t>(continuity.streamSessionCount),
                                          static_cast<std::int64_t>(continuity.appOrSiteSessionCount)}));
  return facts;
}

std::string continuityExplainer(ContinuityMeasure measure, const Localizer& localizer) {
  if (measure == ContinuityMeasure::runs) {
    return localizer.format(kRunsExplainer, {compactDuration(kRunMinimumMs, localizer),
                                             compactSecondsText(kRunMaximumPauseMs / 1000, localizer)});
  }
  return localizer.format(kSessionsExplainer, {compactDuration(kSessionMinimumMs, localizer),
                                               compactDuration(kSessionMaximumGapMs, localizer)});
}

std::string typicalContinuityText(ContinuityMeasure measure, const WorkGlobalMetrics& metrics,
                                  const Localizer& localizer) {
  const std::optional<std::int64_t> typical = typicalContinuityMs(measure, metrics);
  return typical ? durationText(*typical, localizer) : std::string(kNoFigure);
}

std::string continuityHeading(const Localizer& localizer) { return localizer.text(kContinuity); }
std::string continuityQualifier(const Localizer& localizer) { return localizer.text(kTwoMeasures); }

}  // namespace orlune::WorkSummaryPresentation
