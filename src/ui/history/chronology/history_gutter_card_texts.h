#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/localization.h"
#include "model/day/day_coverage.h"

namespace orlune {

struct HistoryDayPresentation;
struct HistoryStreamInsight;

// The day summary card's lines under the recorded total, and what a screen
// reader says for them. All absent without a coverage; the untitled part only
// for a minute or more without window titles.
struct HistoryDaySummaryCoverageCopy {
  std::optional<std::string> observedLine;
  std::optional<std::string> untitledLine;
  std::optional<std::string> spokenValue;

  bool operator==(const HistoryDaySummaryCoverageCopy&) const = default;
};

inline constexpr std::int64_t kHistoryUntitledTimeThresholdMs = 60'000;

HistoryDaySummaryCoverageCopy historyDaySummaryCoverageCopy(std::int64_t recordedMs,
                                                            const std::optional<DayCoverage>& coverage,
                                                            const Localizer& localizer = Localizer{});

// The day summary card's spoken value: the coverage sentence when there is
// one, else the recorded total alone.
std::string historyDaySummarySpokenValue(const HistoryDayPresentation& presentation,
                                         const Localizer& localizer = Localizer{});

// A share as "42%".
std::string historyPercentText(std::int64_t percentage, const Localizer& localizer = Localizer{});

// The stream insight card's spoken label ("Deep work stream insight") and
// value: the headline, ". " and the metrics, or without a headline the
// explanation, a space and the metrics; metrics read "label value", joined
// with ", ".
std::string historyStreamInsightCardLabel(const std::string& streamName,
                                          const Localizer& localizer = Localizer{});
std::string historyStreamInsightCardValue(const HistoryStreamInsight& insight);

namespace history_gutter_texts {
inline constexpr LocalizedString kSummaryLabel{"Selected day summary", "Selected day summary",
                                               "Accessibility label of the History day summary card"};
inline constexpr LocalizedString kRecorded{"RECORDED", "RECORDED",
                                           "Small heading over the time recorded on a History day"};
inline constexpr LocalizedString kNoActivity{
    "No activity recorded", "No activity recorded",
    "Title of the History day summary card for a day without blocks"};
inline constexpr LocalizedString kNoActivitySentence{
    "This day has no recorded activity.", "This day has no recorded activity.",
    "Sentence of the History day summary card for a day without blocks"};
inline constexpr LocalizedString kInsights{"INSIGHTS", "INSIGHTS", "Heading of the History insight gutter"};
}  // namespace history_gutter_texts

}  // namespace orlune
