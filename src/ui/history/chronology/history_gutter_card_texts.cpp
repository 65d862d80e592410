#include "ui/history/chronology/history_gutter_card_texts.h"

#include <algorithm>

#include "database/days/duration_labels.h"
#include "ui/history/day/history_day_presentation.h"

namespace orlune {

namespace {

constexpr LocalizedString kObservedLine{
    "of %@ observed", "of %@ observed",
    "History day summary: the time the recorder watched. Placeholder: a duration"};
constexpr LocalizedString kUntitledLine{
    "%@ without window titles", "%@ without window titles",
    "History day summary: recorded time without window titles. Placeholder: a duration"};
constexpr LocalizedString kSpokenWithUntitled{
    "%@ recorded of %@ observed, %@ of it without window titles",
    "%@ recorded of %@ observed, %@ of it without window titles",
    "Spoken History day summary. Placeholders: recorded, observed and untitled durations"};
constexpr LocalizedString kSpokenObserved{
    "%@ recorded of %@ observed", "%@ recorded of %@ observed",
    "Spoken History day summary. Placeholders: recorded and observed durations"};
constexpr LocalizedString kSpokenRecorded{
    "%@ recorded", "%@ recorded", "Spoken History day summary without coverage. Placeholder: a duration"};
constexpr LocalizedString kPercent{"%lld%%", "%lld%%",
                                   "A share of the day in percent. Placeholder: the number"};
constexpr LocalizedString kStreamInsight{
    "%@ stream insight", "%@ stream insight",
    "Accessibility label of the History stream insight card. Placeholder: the "
    "stream's name"};

}  // namespace

HistoryDaySummaryCoverageCopy historyDaySummaryCoverageCopy(std::int64_t recordedMs,
                                                            const std::optional<DayCoverage>& coverage,
                                                            const Localizer& localizer) {
  if (!coverage) return {};
  const std::string recorded = compactDuration(recordedMs, localizer);
  const std::string observed =
      compactDuration(std::max<std::int64_t>(0, coverage->windowMs - coverage->unobservedMs), localizer);
  HistoryDaySummaryCoverageCopy copy;
  copy.observedLine = localizer.format(kObservedLine, {observed});
  if (coverage->degradedMs >= kHistoryUntitledTimeThresholdMs) {
    const std::string untitled = compactDuration(coverage->degradedMs, localizer);
    copy.untitledLine = localizer.format(kUntitledLine, {untitled});
    copy.spokenValue = localizer.format(kSpokenWithUntitled, {recorded, observed, untitled});
  } else {
    copy.spokenValue = localizer.format(kSpokenObserved, {recorded, observed});
  }
  return copy;
}

std::string historyDaySummarySpokenValue(const HistoryDayPresentation& presentation,
                                         const Localizer& localizer) {
  HistoryDaySummaryCoverageCopy copy =
      historyDaySummaryCoverageCopy(presentation.totalRecordedMs, presentation.coverage, localizer);
  if (copy.spokenValue) return std::move(*copy.spokenValue);
  return localizer.format(kSpokenRecorded, {compactDuration(presentation.totalRecordedMs, localizer)});
}

std::string historyPercentText(std::int64_t percentage, const Localizer& localizer) {
  return localizer.format(kPercent, {percentage});
}

std::string historyStreamInsightCardLabel(const std::string& streamName, const Localizer& localizer) {
  return localizer.format(kStreamInsight, {streamName});
}

std::string historyStreamInsightCardValue(const HistoryStreamInsight& insight) {
  std::string metrics;
  for (const HistoryStreamInsightMetric& metric : insight.metrics) {
    if (!metrics.empty()) metrics += ", ";
    metrics += metric.label + " " + metric.value;
  }
  if (insight.headline) return *insight.headline + ". " + metrics;
  return insight.explanation + " " + metrics;
}

}  // namespace orlune
