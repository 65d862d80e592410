#pragma once

#include <string>

#include "base/localization.h"
#include "stores/uncategorized_item.h"

namespace orlune {

class CandidateCategoryFiling;

namespace categories_texts {
inline constexpr LocalizedString kNothingToReview{"Nothing to Review", "Nothing to Review",
                                                  "Categories settings: title when nothing is uncategorized"};
inline constexpr LocalizedString kEmptyBody{
    "Apps or websites which cannot be automatically categorized will show up here",
    "Apps or websites which cannot be automatically categorized will show up here",
    "Categories settings: body when nothing is uncategorized"};
inline constexpr LocalizedString kIntro{
    "Map these so they stop showing as Uncategorized. Your choice applies to past and future time.",
    "Map these so they stop showing as Uncategorized. Your choice applies to past and future time.",
    "Categories settings: line above the uncategorized items"};
inline constexpr LocalizedString kChooseCategory{"Choose category", "Choose category",
                                                 "Categories settings: label of an item's category menu"};
}  // namespace categories_texts

// Whether an uncategorized item is a web site ("site"); any other kind is
// an application.
inline bool isUncategorizedSite(const UncategorizedItem& item) { return item.kind == "site"; }

// Files an item shown under "Other" under a category, for past and future
// time, each whole or not at all: a site's override with the re-filing of
// its blocks ("Meeting" blocks keep theirs), or an application's override
// by name and bundle identifier with the blocks of every name it was
// recorded under. Runs on the database queue; throws the database error.
void fileUncategorized(CandidateCategoryFiling& filing, const UncategorizedItem& item,
                       const std::string& category);

}  // namespace orlune
