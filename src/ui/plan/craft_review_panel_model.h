#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "ui/plan/craft_content_model.h"
#include "ui/plan/craft_readiness.h"

namespace orlune {

// A status text with the theme colour it is drawn in ("Yellow", "Green",
// "Red", "MutedInk").
struct CraftStatusText {
  std::string text;
  std::string color;
  bool operator==(const CraftStatusText&) const = default;
};

// The badge a decided suggestion wears.
struct CraftChoiceBadge {
  std::string text;
  std::string systemImage;
  std::string color;
  bool operator==(const CraftChoiceBadge&) const = default;
};
CraftChoiceBadge craftChoiceBadge(CraftProposalChoice choice, const Localizer& localizer);

// The review status of a meeting move with an observation.
CraftStatusText craftMoveReviewStatus(CraftMoveObservation observation, const Localizer& localizer);

// The guided review panel as shown: the suggestion under the cursor with
// its decision, the navigation and the Finish section.
struct CraftReviewPanelModel {
  struct Move {
    std::int64_t id = 0;
    std::string title;  // "Move 1:1"
    std::string routeText;
    std::optional<CraftStatusText> status;
    bool operator==(const Move&) const = default;
  };
  enum class FinishKind { button, validating };

  // Set when there is no suggestion at the cursor: only this is shown.
  std::optional<CraftUnavailablePresentation> empty;

  std::string heading;   // "GUIDED REVIEW"
  std::string position;  // "Suggestion 2 of 5"
  std::optional<CraftReviewGroupModel> group;
  std::vector<Move> moves;
  bool offersChoice = false;  // Agree and Skip instead of a badge
  std::optional<CraftChoiceBadge> badge;
  bool previousEnabled = false;
  bool nextEnabled = false;
  std::int64_t previousIndex = 0;
  std::int64_t nextIndex = 0;
  std::optional<std::string> failureMessage;
  FinishKind finish = FinishKind::button;
  bool finishEnabled = false;
  std::string validatingText;  // "Checking Calendar before finishing."

  bool operator==(const CraftReviewPanelModel&) const = default;
};

// The panel for the groups, the cursor (already clamped by the host, or
// not: a cursor outside the groups shows the empty state), the finish state
// and whether every suggestion is settled.
CraftReviewPanelModel craftReviewPanelModel(const std::vector<CraftReviewGroupModel>& groups,
                                            std::int64_t cursor, const CraftFinishState& finishState,
                                            bool allChoicesSettled, const Localizer& localizer);

// The failure message of a finish state: only a stale draft and a failed
// validation have one.
std::optional<std::string> craftFinishFailureMessage(const CraftFinishState& finishState,
                                                     const Localizer& localizer);

}  // namespace orlune
