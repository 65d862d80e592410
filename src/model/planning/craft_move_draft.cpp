#include "model/planning/craft_move_draft.h"

#include "model/planning/craft_proposal_evidence.h"

namespace orlune {

std::optional<CraftMoveDraft> craftMoveDraft(const CraftProposalRow& proposal,
                                             const CraftPlannerInput& input) {
  if (proposal.kind != CraftProposalKind::move || !proposal.sourceEventID || !proposal.sourceStart ||
      !proposal.sourceEnd || !proposal.destinationStart || !proposal.destinationEnd) {
    return std::nullopt;
  }
  for (const CraftPlanningEvent& event : input.events) {
    if (event.rowID != *proposal.sourceEventID || !event.occurrenceKey) continue;
    return CraftMoveDraft{
        .stableKey = proposal.stableKey,
        .eventID = *proposal.sourceEventID,
        .occurrenceKey = *event.occurrenceKey,
        .source = {*proposal.sourceStart, *proposal.sourceEnd},
        .destination = {*proposal.destinationStart, *proposal.destinationEnd},
        .organizerStatus = event.organizerStatus,
        .isRecurring = event.isRecurring,
        .priorMoveCount = event.moveCount,
        .otherAttendeeCount = event.otherAttendeeCount,
        .placementScoreMs =
            CraftPlanner::expectedFocusMs(*proposal.destinationStart, input.evidenceSamples, input.calendar),
    };
  }
  return std::nullopt;
}

}  // namespace orlune
