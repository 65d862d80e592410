#include "ui/plan/craft_action_list_model.h"

namespace orlune {

namespace {

CraftStatusText craftMoveActionStatus(const std::optional<CraftMoveObservation>& observation,
                                      const Localizer& localizer) {
  if (observation == CraftMoveObservation::atDestination) {
    return {localizer.text({"Moved in Calendar", "Moved in Calendar",
                            "Craft status after a meeting has moved in Calendar"}),
            "Green"};
  }
  if (observation == CraftMoveObservation::unavailable) {
    return {localizer.text({"No longer available", "No longer available",
                            "Craft status when a proposed calendar action is no longer possible"}),
            "Red"};
  }
  return {
      localizer.text({"Move in Calendar", "Move in Calendar", "Craft move action still to do in Calendar"}),
      "Yellow"};
}

}  // namespace

CraftStatusText craftHoldStatus(CraftHoldWriteState state, const Localizer& localizer) {
  switch (state) {
    case CraftHoldWriteState::staged:
      return {localizer.text({"Waiting for meeting move", "Waiting for meeting move",
                              "Craft status while waiting for a meeting move"}),
              "Yellow"};
    case CraftHoldWriteState::pending:
    case CraftHoldWriteState::writing:
      return {localizer.text({"Adding to Calendar", "Adding to Calendar",
                              "Craft focus hold status during Calendar write"}),
              "Yellow"};
    case CraftHoldWriteState::written:
      return {localizer.text({"Added to Calendar", "Added to Calendar",
                              "Craft status after adding a focus hold to Calendar"}),
              "Green"};
    case CraftHoldWriteState::failed:
      return {localizer.text({"Could not add", "Could not add",
                              "Craft status after a Calendar hold could not be added"}),
              "Red"};
    case CraftHoldWriteState::unknown:
    case CraftHoldWriteState::conflict:
      return {localizer.text({"Needs reconciliation", "Needs reconciliation",
                              "Craft status when Calendar state needs reconciliation"}),
              "Yellow"};
    case CraftHoldWriteState::unavailable:
      return {localizer.text({"No longer available", "No longer available",
                              "Craft status when a proposed calendar action is no longer possible"}),
              "MutedInk"};
    case CraftHoldWriteState::missing:
    case CraftHoldWriteState::deletionObserved:
    case CraftHoldWriteState::outcomeFinalized:
      return {localizer.text({"Removed from Calendar", "Removed from Calendar",
                              "Craft focus hold status after removal"}),
              "MutedInk"};
    case CraftHoldWriteState::honored:
      return {localizer.text({"Held", "Held", "Craft focus hold status after completion"}), "Green"};
    case CraftHoldWriteState::expired:
      return {localizer.text({"Expired", "Expired", "Craft focus hold status after its time passes"}),
              "MutedInk"};
  }
  return {};
}

CraftActionListModel craftActionListModel(const CraftContentModel& model, const Localizer& localizer) {
  CraftActionListModel list;
  list.heading = localizer.text({"Your plan is in progress.", "Your plan is in progress.", ""});
  const auto& counts = model.lifecycleCounts;
  list.summary = localizer.format(
      {"%lld waiting, %lld added, %lld failed, %lld need reconciliation.",
       "%lld waiting, %lld added, %lld failed, %lld need reconciliation.",
       "Craft action summary. Placeholders: waiting, added, failed, and unknown hold counts"},
      {counts.staged, counts.written, counts.failed, counts.unknown});
  for (const auto& group : model.reviewGroups) {
    if (group.choice != CraftProposalChoice::agreed) continue;
    CraftActionListModel::Group rows;
    rows.id = group.id;
    for (const auto& move : group.moves) {
      rows.rows.push_back(
          {localizer.text({"Move 1:1", "Move 1:1", "Craft action status row title for a meeting move"}),
           move.routeText, craftMoveActionStatus(move.observation, localizer), std::nullopt});
    }
    for (const std::int64_t id : group.proposalIDs) {
      const auto state = model.holdWriteStates.find(id);
      if (state == model.holdWriteStates.end()) continue;
      rows.rows.push_back(
          {localizer.text({"Focus hold", "Focus hold", "Craft action row title for a focus hold"}),
           localizer.text({"Approved Calendar hold", "Approved Calendar hold",
                           "Craft action row detail for a focus hold"}),
           craftHoldStatus(state->second, localizer),
           state->second == CraftHoldWriteState::failed ? std::optional<std::int64_t>(id) : std::nullopt});
    }
    list.groups.push_back(std::move(rows));
  }
  return list;
}

}  // namespace orlune
