#pragma once

#include <array>
#include <string>

#include "base/localization.h"
#include "model/work/work_global_metrics.h"
#include "ui/history/day/history_key_activation.h"

namespace orlune::WorkSummaryPresentation {

// One headline figure: its title and value.
struct StatFigure {
  std::string title;
  std::string value;
  bool operator==(const StatFigure&) const = default;
};

// "Total Observed Time", "Associated to a Stream", "Percent of Total"; an
// unknown percentage reads "—".
std::array<StatFigure, 3> statFigures(const WorkGlobalMetrics& metrics,
                                      const Localizer& localizer = Localizer{});

enum class PlaceholderPhase { loading, failed };
std::string placeholderText(PlaceholderPhase phase, const Localizer& localizer = Localizer{});

// What the Insights summary shows: a failure wins over loading; once
// loaded, the figures with one sentence instead of the cards when nothing
// was recorded or every day's detail was pruned, else the full summary.
enum class SummaryPageState { loading, failed, noUsableDetail, full };
SummaryPageState summaryPageState(bool hasLoaded, bool loadFailed, const WorkGlobalMetrics& metrics);

// Space and Return on a mix row or a back control: any held modifier but
// Caps Lock passes the press on; otherwise it is swallowed in every phase
// and acts only on key-up, so a held key never repeats it.
HistoryKeyActivation summaryKeyActivation(HistoryKey key, HistoryKeyPhase phase,
                                          HistoryKeyModifiers modifiers);

}  // namespace orlune::WorkSummaryPresentation
