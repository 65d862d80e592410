#include "ui/plan/craft_review_panel_model.h"

#include <algorithm>

namespace orlune {

CraftChoiceBadge craftChoiceBadge(CraftProposalChoice choice, const Localizer& localizer) {
  switch (choice) {
    case CraftProposalChoice::pending:
      return {
          localizer.text({"Needs review", "Needs review", "Craft proposal choice badge before a decision"}),
          "circle", "MutedInk"};
    case CraftProposalChoice::agreed:
      return {localizer.text({"Agreed", "Agreed", "Craft proposal choice badge after approval"}), "checkmark",
              "Green"};
    case CraftProposalChoice::skipped:
      return {localizer.text({"Skipped", "Skipped", "Craft proposal choice badge after skipping"}), "forward",
              "MutedInk"};
    case CraftProposalChoice::unavailable:
      return {localizer.text({"Unavailable", "Unavailable", "Craft status or choice when unavailable"}),
              "minus", "Red"};
  }
  return {};
}

CraftStatusText craftMoveReviewStatus(CraftMoveObservation observation, const Localizer& localizer) {
  switch (observation) {
    case CraftMoveObservation::atSource:
      return {localizer.text({"Still at original time", "Still at original time",
                              "Craft review status for a meeting not yet moved"}),
              "Yellow"};
    case CraftMoveObservation::atDestination:
      return {localizer.text({"Moved in Calendar", "Moved in Calendar",
                              "Craft status after a meeting has moved in Calendar"}),
              "Green"};
    case CraftMoveObservation::unavailable:
      return {localizer.text({"No longer available", "No longer available",
                              "Craft status when a proposed calendar action is no longer possible"}),
              "Red"};
  }
  return {};
}

std::optional<std::string> craftFinishFailureMessage(const CraftFinishState& finishState,
                                                     const Localizer& localizer) {
  if (finishState.kind != CraftFinishState::Kind::blocked) return std::nullopt;
  switch (finishState.blocker.kind) {
    case CraftFinishBlocker::Kind::staleDraft:
      return localizer.text({"This draft is no longer current. Regenerate it before finishing.",
                             "This draft is no longer current. Regenerate it before finishing.",
                             "Craft stale-draft failure shown before finishing a plan"});
    case CraftFinishBlocker::Kind::validationFailed:
      return localizer.text({"Calendar changed during validation. Review this draft and try again.",
                             "Calendar changed during validation. Review this draft and try again.",
                             "Craft validation failure shown before finishing a plan"});
    default:
      return std::nullopt;
  }
}

CraftReviewPanelModel craftReviewPanelModel(const std::vector<CraftReviewGroupModel>& groups,
                                            std::int64_t cursor, const CraftFinishState& finishState,
                                            bool allChoicesSettled, const Localizer& localizer) {
  CraftReviewPanelModel panel;
  const auto count = static_cast<std::int64_t>(groups.size());
  if (cursor < 0 || cursor >= count) {
    panel.empty = CraftUnavailablePresentation::noSuggestions(localizer);
    return panel;
  }
  const auto& group = groups[static_cast<std::size_t>(cursor)];
  panel.heading = localizer.text({"GUIDED REVIEW", "GUIDED REVIEW", ""});
  panel.position =
      localizer.format({"Suggestion %lld of %lld", "Suggestion %lld of %lld", ""}, {cursor + 1, count});
  panel.group = group;
  for (const auto& move : group.moves) {
    CraftReviewPanelModel::Move row;
    row.id = move.id;
    row.title = localizer.text({"Move 1:1", "Move 1:1", ""});
    row.routeText = move.routeText;
    if (move.observation) row.status = craftMoveReviewStatus(*move.observation, localizer);
    panel.moves.push_back(std::move(row));
  }
  panel.offersChoice = group.choice == CraftProposalChoice::pending;
  if (!panel.offersChoice) panel.badge = craftChoiceBadge(group.choice, localizer);
  panel.previousEnabled = cursor > 0;
  panel.nextEnabled = cursor < count - 1;
  panel.previousIndex = std::max<std::int64_t>(cursor - 1, 0);
  panel.nextIndex = std::min<std::int64_t>(cursor + 1, count - 1);
  panel.failureMessage = craftFinishFailureMessage(finishState, localizer);
  panel.validatingText =
      localizer.text({"Checking Calendar before finishing.", "Checking Calendar before finishing.", ""});
  if (finishState.kind == CraftFinishState::Kind::validating) {
    panel.finish = CraftReviewPanelModel::FinishKind::validating;
  } else {
    panel.finish = CraftReviewPanelModel::FinishKind::button;
    panel.finishEnabled = finishState.kind == CraftFinishState::Kind::ready && allChoicesSettled;
  }
  return panel;
}

}  // namespace orlune
