#pragma once

#include <optional>
#include <string_view>

#include "things/category_mapping.h"

namespace orlune {

class Connection;

// The start-up repair that moves application blocks filed as "Other" (and
// without a site) into the category their application now maps to: by the
// bundle identifier exactly as stored (or the identifier the alias table
// gives a Linux id), else by the trimmed, lower-cased application name, in
// the built-in table with the user's overrides laid over it. Browsers and
// blocks with a site are left alone. Runs inside the caller's write; database
// failures are thrown.
void refileAppBlocks(Connection& db);

// The category the repair gives one application, or none.
std::optional<Category> refiledAppCategory(const CategoryMapping& merged, std::string_view appName,
                                           std::string_view bundleID);

}  // namespace orlune
