#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "things/category.h"

namespace orlune {

class Connection;
class DerivedDayWriters;

// What the site repairs take from the sites and settings areas.
struct SiteRepairServices {
  // The built-in domain table's category of a domain ("www." stripped, parent
  // domains walked); nothing when the table has none. Empty: no table.
  std::function<std::optional<Category>(std::string_view domain)> builtInCategory;
  // The user's site overrides (domain → category); empty when absent or
  // unreadable. Empty function: no overrides.
  std::function<std::map<std::string, std::string>(Connection&)> siteOverrides;
  // The domains for which the favicon service knows a fixed icon location.
  std::vector<std::string> knownIconDomains;
};

// Gives resolved sites whose category is NULL or empty their built-in
// category back (source "seed-repair") and recategorises their blocks, unless
// the user overrides the site or one of its parent domains. Returns the
// touched days, each once, in no particular order. Runs inside the caller's
// write; throws the first database error.
std::vector<std::string> reseedEmptySiteCategories(Connection& connection, const SiteRepairServices& services,
                                                   std::int64_t nowMs, const Calendar& calendar,
                                                   DerivedDayWriters& writers);

// Marks resolved known-icon sites without an icon as unresolved again, so the
// site resolution fetches their icon anew. Runs inside the caller's write.
void retryKnownSiteIcons(Connection& connection, const std::vector<std::string>& knownIconDomains);

// The names the override test looks up for a stored domain: lower-cased,
// without a leading "www.", then each parent obtained by dropping the
// leftmost label, down to the last label alone.
std::vector<std::string> siteOverrideLookupNames(std::string_view domain);

}  // namespace orlune
