#include "ui/plan/craft_plan_label_chart.h"

#include <algorithm>

#include "ui/plan/craft_event_texts.h"

namespace orlune {

PlanLabelChartModel craftPlanLabelChart(const CraftReviewSnapshot& snapshot,
                                        std::span<const std::string> days, const Localizer& localizer) {
  std::vector<PlanWeekBlock> blocks;
  for (const CraftPlanningEvent& event : snapshot.events) {
    if (std::find(days.begin(), days.end(), event.day) == days.end()) continue;
    if (event.isOrluneHold || !event.isActive || event.isAllDay) continue;
    if (event.responseStatus == "declined" || event.start >= event.end) continue;
    if (const auto label = snapshot.blockLabels.labelOf(event.blockKey, event.calendarID)) {
      blocks.push_back({PlanChartKey::label(*label), event.start, event.end, std::nullopt});
    }
  }
  for (const CraftReviewItem& item : snapshot.items) {
    const CraftProposalRow& proposal = item.proposal;
    if (proposal.kind == CraftProposalKind::move || proposal.choice != CraftProposalChoice::agreed) continue;
    if (!proposal.holdStart || !proposal.holdEnd) continue;
    blocks.push_back({PlanChartKey::focusHolds(), *proposal.holdStart, *proposal.holdEnd, std::nullopt});
  }
  std::vector<std::pair<std::int64_t, std::string>> names;
  names.reserve(snapshot.planLabels.size());
  for (const PlanLabel& label : snapshot.planLabels) names.emplace_back(label.id, label.name);
  return PlanLabelChartModel::make(PlanLabelChartRow::rows(blocks, 0), PlanWeekTense::upcoming,
                                   planLabelNamesByID(names), localizer);
}

}  // namespace orlune
