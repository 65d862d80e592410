#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "things/category.h"

namespace orlune {

// The built-in application table: bundle identifiers written exactly as the
// applications declare them (mixed case) or application names in lower case,
// each with its category. Linux applications that play one of these roles
// (terminals, file managers, office suites, …) are rows under their own
// desktop-file ids. Built once, read-only afterwards.
const std::unordered_map<std::string, Category>& builtInAppCategories();

// The rows of the cross-platform table alone (195), in table order.
std::span<const std::pair<std::string_view, Category>> crossPlatformAppCategoryRows();
// The rows added for Linux applications under their own ids.
std::span<const std::pair<std::string_view, Category>> linuxAppCategoryRows();

// Application category types ("public.app-category.…") → category, exact keys.
std::span<const std::pair<std::string_view, Category>> appStoreCategories();

// The category of an application category type: "public.app-category.games…"
// is gaming, else the exact row of appStoreCategories, else none.
std::optional<Category> categoryOfApplicationType(std::string_view type);

// The category an application's own declaration gives it
// (readApplicationCategoryType of appPath, then categoryOfApplicationType).
std::optional<Category> appStoreCategory(std::string_view appPath);

}  // namespace orlune
