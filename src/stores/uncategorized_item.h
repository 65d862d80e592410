#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "things/site_brands.h"

namespace orlune {

class Connection;

// One group of time filed under "Other": a web site by its domain, or, for
// blocks without a site, an application by its name.
struct UncategorizedItem {
  std::string key;    // the site domain, or the application name
  std::string kind;   // "site" or "app"
  std::string label;  // the site's display name, or the application name
  std::int64_t totalMs = 0;
  std::optional<std::string> appPath;   // an application group's; none for a site
  std::optional<std::string> bundleID;  // an application group's; none for a site

  bool operator==(const UncategorizedItem&) const = default;
};

// Keys equal to the field names; absent optional fields are left out.
void to_json(nlohmann::json& json, const UncategorizedItem& item);
void from_json(const nlohmann::json& json, UncategorizedItem& item);

// The groups over the whole history with more than a minute of "Other"
// time, largest first, at most `limit`; the application itself and the
// system applications never count. Read from the Other blocks' totals the
// database keeps; grouping, threshold and limit run in SQL. Throws the
// database's errors.
std::vector<UncategorizedItem> fetchUncategorized(std::int64_t limit,
                                                  const EntityResolver::SiteNames& siteNames, Connection& db);

// The statement fetchUncategorized runs (its arguments: the excluded
// applications, the limit).
std::string uncategorizedQuery();

}  // namespace orlune
