#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"

namespace orlune {

// The category names a user can file something under: every stored
// category name but "Other", ordered ignoring letter case by the root
// collation, so the order is the same whatever the display language
// ("AI Assistant" first, "Work" last). Made once per process.
const std::vector<std::string>& choosableCategoryNames();

// One entry of the category pill: the stored name, shown by its localised
// name (a name without a translation shows unchanged).
struct CategoryChoice {
  std::string category;
  bool operator==(const CategoryChoice&) const = default;

  std::string label(const Localizer& localizer) const;
};

// One choice per choosable name, in that order.
std::vector<CategoryChoice> allCategoryChoices();
// The index of the choice of that stored name; none when it is not offered
// (for example "Other").
std::optional<std::size_t> categoryChoiceIndex(const std::string& category);

}  // namespace orlune
