#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "model/planning/plan_label.h"

namespace orlune {

// The "By label" chart of a plan week: one row per plan label (and one for
// the focus holds without a label) with the planned hours as text and the
// share of the bar that is already behind now, or went to the plan.
struct PlanLabelChartModel {
  struct Row {
    PlanChartKey id = PlanChartKey::focusHolds();
    std::string name;
    std::int64_t plannedMs = 0;
    std::int64_t doneMs = 0;  // the darker part of the bar
    std::string value;        // shown at the right of the row
    std::string spokenValue;  // spoken after the name

    bool operator==(const Row&) const = default;

    // The row of a chart row; none for a label without a (non-empty) name.
    static std::optional<Row> make(const PlanLabelChartRow& row,
                                   const std::map<std::int64_t, std::string>& names, PlanWeekTense tense,
                                   const Localizer& localizer);
  };

  PlanWeekTense tense = PlanWeekTense::upcoming;
  std::vector<Row> rows;  // in the order of the chart rows

  bool operator==(const PlanLabelChartModel&) const = default;

  // The rows that can be made, in the order given (never reordered).
  static PlanLabelChartModel make(const std::vector<PlanLabelChartRow>& rows, PlanWeekTense tense,
                                  const std::map<std::int64_t, std::string>& names,
                                  const Localizer& localizer);
};

// A planned time: compact minutes ("12m", "1h 5m"), and "0m" below a minute.
std::string planChartDurationText(std::int64_t ms, const Localizer& localizer);

// The sentence under the chart's heading for the week's tense.
std::string planLabelChartCaption(PlanWeekTense tense, const Localizer& localizer);

}  // namespace orlune
