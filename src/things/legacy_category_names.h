#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "things/category.h"

namespace orlune {

// Category names of earlier versions that stored overrides, blocks and site
// identities may still hold, each with the category it now means.
std::span<const std::pair<std::string_view, Category>> legacyCategoryNames();

// The category an old name now means (exact, case-sensitive); none otherwise.
std::optional<Category> legacyCategory(std::string_view name);

}  // namespace orlune
