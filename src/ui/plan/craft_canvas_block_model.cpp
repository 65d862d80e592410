#include "ui/plan/craft_canvas_block_model.h"

namespace orlune {

std::string planBlockStatusText(PlanBlockStatus status, const Localizer& localizer) {
  switch (status) {
    case PlanBlockStatus::upcoming:
      return localizer.text({"Still to come", "Still to come", "Plan block status: not over yet"});
    case PlanBlockStatus::kept:
      return localizer.text({"Kept", "Kept", "Plan block status"});
    case PlanBlockStatus::partly:
      return localizer.text({"Partly kept", "Partly kept", "Plan block status"});
    case PlanBlockStatus::missed:
      break;
  }
  return localizer.text({"Missed", "Missed", "Plan block status"});
}

std::optional<std::string> craftPlanLine(const CraftCanvasBlockModel& block, const Localizer& localizer) {
  if (!block.planStatus) return block.planLabelName;
  const std::string status = planBlockStatusText(*block.planStatus, localizer);
  if (!block.planLabelName) return status;
  return localizer.format(
      {"%@ · %@", "%@ · %@", "Plan block: its label, then how it went, e.g. “Coding · Kept”"},
      {*block.planLabelName, status});
}

}  // namespace orlune
