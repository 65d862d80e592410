#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "base/localization.h"
#include "model/planning/craft_review_snapshot.h"
#include "ui/plan/craft_review_group_model.h"

namespace orlune {

// The draft's suggestions in review order: the items sorted by sort index
// (ties by proposal id), gathered by group index ("group-<index>", or
// "proposal-<id>" for an item without one) in the order of their first items.
std::vector<CraftReviewGroupModel> craftReviewGroups(const CraftReviewSnapshot& snapshot,
                                                     const Calendar& calendar, const Localizer& localizer,
                                                     std::string_view timeLocale = "en");

// One suggestion of the items (in review order) of one group id: its day,
// the route of each move, the hold and evidence lines and the decision on the
// whole.
CraftReviewGroupModel makeCraftReviewGroup(std::string key, const std::vector<const CraftReviewItem*>& items,
                                           const Calendar& calendar, const Localizer& localizer,
                                           std::string_view timeLocale = "en");

// The decision on a suggestion from its proposals' choices: agreed when all
// agreed; skipped or unavailable when all are one of those (skipped wins);
// else pending when any is pending, else unavailable.
CraftProposalChoice craftGroupChoice(const std::vector<const CraftReviewItem*>& items);

}  // namespace orlune
