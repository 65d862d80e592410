#include "ui/worksummary/work_summary_stats.h"

#include "ui/worksummary/work_summary_presentation.h"

namespace orlune::WorkSummaryPresentation {

namespace {

constexpr LocalizedString kTotal{"Total Observed Time", "Total Observed Time",
                                 "All recorded time in the period"};
constexpr LocalizedString kCredited{"Associated to a Stream", "Associated to a Stream",
                                    "Recorded time credited to a stream"};
constexpr LocalizedString kPercentOfTotal{"Percent of Total", "Percent of Total",
                                   "Share of recorded time credited to a stream"};
constexpr LocalizedString kUnknownFigure{"\u2014", "\u2014", "A headline figure that cannot be stated"};
constexpr LocalizedString kLoading{"Loading recorded activity\u2026", "Loading recorded activity\u2026",
                                   "The page-wide summary before its first database snapshot"};
constexpr LocalizedString kFailed{"Recorded activity could not be loaded.",
                                  "Recorded activity could not be loaded.", "After a failed database read"};

}  // namespace

std::array<StatFigure, 3> statFigures(const WorkGlobalMetrics& metrics, const Localizer& localizer) {
  return {StatFigure{localizer.text(kTotal), durationText(metrics.totalMs, localizer)},
          StatFigure{localizer.text(kCredited), durationText(metrics.creditedMs, localizer)},
          StatFigure{localizer.text(kPercentOfTotal), shareText(metrics.creditedMs, metrics.totalMs, localizer)
                                                   .value_or(localizer.text(kUnknownFigure))}};
}

std::string placeholderText(PlaceholderPhase phase, const Localizer& localizer) {
  return localizer.text(phase == PlaceholderPhase::loading ? kLoading : kFailed);
}

SummaryPageState summaryPageState(bool hasLoaded, bool loadFailed, const WorkGlobalMetrics& metrics) {
  if (loadFailed) return SummaryPageState::failed;
  if (!hasLoaded) return SummaryPageState::loading;
  if (mixStatus(metrics).emptyReason) return SummaryPageState::noUsableDetail;
  return SummaryPageState::full;
}

HistoryKeyActivation summaryKeyActivation(HistoryKey key, HistoryKeyPhase phase,
                                          HistoryKeyModifiers modifiers) {
  if (key == HistoryKey::other) return HistoryKeyActivation::ignored;
  if (modifiers.shift || modifiers.control || modifiers.alt || modifiers.meta)
    return HistoryKeyActivation::ignored;
  return phase == HistoryKeyPhase::up ? HistoryKeyActivation::activate : HistoryKeyActivation::consumed;
}

}  // namespace orlune::WorkSummaryPresentation
