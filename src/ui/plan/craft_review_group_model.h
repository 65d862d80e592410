#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/records/craft_draft_records.h"
#include "model/planning/craft_move_observation.h"

namespace orlune {

// One meeting move of a suggestion.
struct CraftReviewMoveModel {
  std::int64_t id = 0;  // the move proposal's id
  std::string sourceDay;
  std::string destinationDay;
  std::string routeText;  // "Tuesday 10:00 AM → Thursday 2:00 PM"
  std::optional<CraftMoveObservation> observation;

  bool operator==(const CraftReviewMoveModel&) const = default;
};

// One suggestion of the draft: a focus hold and the meetings that move to
// make room for it, reviewed as a whole.
struct CraftReviewGroupModel {
  std::string id;                             // "group-<group index>" or "proposal-<proposal id>"
  std::string sourceDay;                      // the day the suggestion is about
  std::vector<std::int64_t> proposalIDs;      // in review order
  std::vector<std::int64_t> moveProposalIDs;  // in review order
  std::string title;
  std::vector<CraftReviewMoveModel> moves;
  std::string holdText;  // empty without a hold
  std::string evidenceText;
  CraftProposalChoice choice = CraftProposalChoice::pending;

  bool operator==(const CraftReviewGroupModel&) const = default;
};

}  // namespace orlune
