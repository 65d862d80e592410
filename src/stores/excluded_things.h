#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "database/sql/sql_value.h"

namespace orlune {

// The system applications whose blocks the thing and uncategorized queries
// never count, in order (8).
std::span<const std::string_view> excludedSystemBundleIDs();

// The application's own display names.
const std::unordered_set<std::string_view>& ownAppNames();

// The SQL condition on `b.bundle_id` that leaves out the application itself
// and the system applications: placeholders only, bound by
// excludedAppsArguments (own bundle identifier first, then the eight).
std::string_view excludedAppsClause();
SqlArguments excludedAppsArguments();

// Whether a title names a screenshot or screen recording: it begins (after
// white space) with "screenshot", "screen shot", "cleanshot" or "screen
// recording" as a whole word, in any letter case.
bool isScreenshotTitle(std::string_view text);

// Whether a thing is never one of a day's things: the application itself,
// a screenshot, or a browser that resolved to no page.
bool isExcludedThing(std::string_view bundleID, std::string_view appName, std::string_view kind,
                     std::string_view label);

}  // namespace orlune
