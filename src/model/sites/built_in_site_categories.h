#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "things/category.h"

namespace orlune {

struct BuiltInSiteCategory {
  std::string_view domain;
  Category category;
};

// The built-in table of well-known sites: 679 rows, keys in lower case
// without a leading "www.", in table order.
std::span<const BuiltInSiteCategory> builtInSiteCategoryRows();

// The row of exactly this key (no normalising, no parent walk).
std::optional<Category> builtInSiteCategoryOfKey(std::string_view key);

}  // namespace orlune
