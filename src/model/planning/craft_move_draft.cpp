#include "model/planning/craft_move_draft.h"

#include "model/planning/craft_proposal_evidence.h"

namespace orlune {

namespace {

// The event a complete move proposal moves, when the input holds it with an
// occurrence key.
const CraftPlanningEvent* movedEventOf(const CraftProposalRow& proposal, const CraftPlannerInput& input) {
  if (proposal.kind != CraftProposalKind::move || !proposal.sourceEventID || !proposal.sourceStart ||
      !proposal.sourceEnd || !proposal.destinationStart || !proposal.destinationEnd) {
    return nullptr;
  }
  for (const CraftPlanningEvent& event : input.events) {
    if (event.rowID == *proposal.sourceEventID && event.occurrenceKey) return &event;
  }
  return nullptr;
}

}  // namespace

std::optional<CraftMoveDraft> craftMoveDraft(const CraftProposalRow& proposal,
                                             const CraftPlannerInput& input) {
  if (!movedEventOf(proposal, input)) return std::nullopt;
  CraftEvidenceIndex evidence(input, 0);
  return craftMoveDraft(proposal, input, evidence);
}

std::optional<CraftMoveDraft> craftMoveDraft(const CraftProposalRow& proposal, const CraftPlannerInput& input,
                                             CraftEvidenceIndex& evidence) {
  const CraftPlanningEvent* event = movedEventOf(proposal, input);
  if (!event) return std::nullopt;
  return CraftMoveDraft{
      .stableKey = proposal.stableKey,
      .eventID = *proposal.sourceEventID,
      .occurrenceKey = *event->occurrenceKey,
      .source = {*proposal.sourceStart, *proposal.sourceEnd},
      .destination = {*proposal.destinationStart, *proposal.destinationEnd},
      .organizerStatus = event->organizerStatus,
      .isRecurring = event->isRecurring,
      .priorMoveCount = event->moveCount,
      .otherAttendeeCount = event->otherAttendeeCount,
      .placementScoreMs = evidence.expectedFocusMs(*proposal.destinationStart),
  };
}

}  // namespace orlune
