#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "things/category.h"

namespace orlune {

using CategoryMap = std::unordered_map<std::string, Category>;

// The application and site category maps a lookup consults: the built-in
// application table with the user's overrides laid over it, and the user's
// site overrides.
struct CategoryMapping {
  CategoryMap apps;   // bundle identifiers or lower-cased application names
  CategoryMap sites;  // lower-cased site domains

  bool operator==(const CategoryMapping&) const = default;

  static CategoryMapping empty() { return {}; }

  // The built-in application table with the normalised overrides' apps laid
  // over it (an override replaces a built-in row with the same key), and the
  // overrides' sites.
  static CategoryMapping withOverrides(const CategoryMapping& normalizedOverrides);

  // Cleans a stored override map: keys trimmed and lower-cased (empty keys
  // skipped), values read as display names, else as legacy names, else
  // skipped. A later entry with the same cleaned key replaces an earlier one.
  static CategoryMap normalizedOverrides(const std::map<std::string, std::string>& raw);

  // The site-override walk: the domain lower-cased without one leading
  // "www.", then each remainder after its first ".", down to the last label.
  static std::optional<Category> siteOverride(std::string_view domain, const CategoryMap& sites);

  using SiteCategoryFunction = std::function<std::optional<Category>(std::string_view domain)>;

  // The category of an activity; `other` when nothing is known (or
  // `webBrowsing` for a browser without a site). The site function is asked
  // only for a site no override covers.
  Category category(std::string_view appName, std::string_view bundleID,
                    const std::optional<std::string>& siteDomain, const std::optional<std::string>& url,
                    const std::optional<std::string>& appPath,
                    const SiteCategoryFunction& siteCategory) const;

  // The application rules alone (steps before any site rule): the map by
  // lower-cased then exact bundle identifier (and the identifier the alias
  // table gives a Linux id), then by lower-cased name.
  std::optional<Category> applicationCategory(std::string_view appName, std::string_view bundleID) const;
};

// A page of the code-hosting site: `projectManagement` when the lower-cased
// path has an "issues", "projects" or "milestones" segment, else (also for
// no URL, an unparsable one or one without a scheme) `development`.
Category codeHostPageCategory(const std::optional<std::string>& url);

// Lower-cased, one leading "www." removed.
std::string normalizedSiteDomain(std::string_view domain);

}  // namespace orlune
