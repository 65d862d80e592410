#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace orlune::EntityResolver {

// A site's learned name, by domain (as hostOf gives it). The capture engine
// passes its cache; re-derivations pass an empty map.
using SiteNames = std::unordered_map<std::string, std::string>;

struct SiteBrand {
  std::string_view domain;
  std::string_view displayName;
};

// The built-in brand rows, in order (26).
std::span<const SiteBrand> siteBrands();
// The 24 distinct display names.
const std::unordered_set<std::string_view>& siteBrandNames();

// The first brand row whose domain is the domain or a parent of it, else the
// learned name for the exact domain, else the domain itself. Comparisons are
// exact: callers pass lower-case domains without "www.".
std::string siteDisplayName(std::string_view domain, const SiteNames& siteNames);

// The domain of the first brand row with exactly that display name.
std::optional<std::string> brandDomain(std::string_view displayName);

}  // namespace orlune::EntityResolver
