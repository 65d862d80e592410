#pragma once

#include <span>
#include <string>

#include "base/localization.h"
#include "model/planning/craft_review_snapshot.h"
#include "ui/week/plan_label_chart_model.h"

namespace orlune {

// The planned time by label of next week's draft: the week's labelled
// calendar blocks (active, timed, accepted, not the plan's own holds) and
// the agreed focus holds, counted as planned from the start.
PlanLabelChartModel craftPlanLabelChart(const CraftReviewSnapshot& snapshot,
                                        std::span<const std::string> days, const Localizer& localizer);

}  // namespace orlune
