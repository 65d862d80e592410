#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "model/day/focus_run.h"
#include "model/planning/focus_session.h"
#include "ui/worksummary/work_summary_day_figures.h"

namespace orlune::WorkSummaryPresentation {

// The continuity figures: time in unbroken runs and in focus sessions per
// day, their typical day, facts and explainers. The two measures are shown
// side by side and never added together.

enum class ContinuityMeasure { sessions, runs };
// The order the rows stand in.
inline constexpr ContinuityMeasure kContinuityMeasures[] = {ContinuityMeasure::sessions,
                                                            ContinuityMeasure::runs};

// The thresholds the explainers state: those the read model measures with.
inline constexpr std::int64_t kRunMinimumMs = FocusRun::kSustainedAboveMs + 1;
inline constexpr std::int64_t kRunMaximumPauseMs = FocusRun::kMaxPauseMs;
inline constexpr std::int64_t kSessionMinimumMs = FocusSession::kMinimumSpanMs;
inline constexpr std::int64_t kSessionMaximumGapMs = FocusSession::kMaximumGapMs;

// One drawn day: its time for the measure (nothing when its detail is gone
// and the table has no entry) and its share of the largest drawn day.
struct ContinuityDay {
  std::string day;
  std::optional<std::int64_t> ms;
  double fraction = 0;
  bool operator==(const ContinuityDay&) const = default;
};

struct ContinuityDays {
  std::vector<ContinuityDay> days;
  DayWindow window;
  bool operator==(const ContinuityDays&) const = default;
};

ContinuityDays continuityDays(ContinuityMeasure measure, const WorkGlobalMetrics& metrics);
std::string continuityChartTitle(ContinuityMeasure measure, const Localizer& localizer = Localizer{});
std::string continuityEmptyLabel(ContinuityMeasure measure, const Localizer& localizer = Localizer{});
std::string continuityUnit(ContinuityMeasure measure, const Localizer& localizer = Localizer{});
std::string continuityNoneText(ContinuityMeasure measure, const Localizer& localizer = Localizer{});
// Whole minutes, whole hours from an hour on; "–" without a value.
std::string continuityBarValue(std::optional<std::int64_t> ms, const Localizer& localizer = Localizer{});
std::string continuityBarAccessibilityLabel(ContinuityMeasure measure, std::string_view dayKey,
                                            std::optional<std::int64_t> ms,
                                            const Localizer& localizer = Localizer{});
std::vector<DayBar> continuityBars(ContinuityMeasure measure, const std::vector<ContinuityDay>& days,
                                   const Localizer& localizer = Localizer{});
// No drawn day with time (a day without detail counts as none).
bool continuityChartIsEmpty(const std::vector<ContinuityDay>& days);
std::optional<std::int64_t> typicalContinuityMs(ContinuityMeasure measure, const WorkGlobalMetrics& metrics);
std::vector<std::string> continuityFacts(ContinuityMeasure measure, const WorkContinuity& continuity,
                                         const Localizer& localizer = Localizer{});
std::string continuityExplainer(ContinuityMeasure measure, const Localizer& localizer = Localizer{});
// The typical day as the figure shows it: a duration or "—".
std::string typicalContinuityText(ContinuityMeasure measure, const WorkGlobalMetrics& metrics,
                                  const Localizer& localizer = Localizer{});

std::string continuityHeading(const Localizer& localizer = Localizer{});
std::string continuityQualifier(const Localizer& localizer = Localizer{});

}  // namespace orlune::WorkSummaryPresentation
