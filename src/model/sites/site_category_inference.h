#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/sites/site_meta_bag.h"
#include "things/category.h"
#include "things/category_mapping.h"  // normalizedSiteDomain

namespace orlune {

// The built-in table's category of the domain: the normalised domain, then
// each parent domain (everything after the first "."), down to the last
// label; the first hit.
std::optional<Category> builtInSiteCategory(std::string_view domain);

// The category that the bag's six texts point to by the per-category keyword
// lists, or nothing when no category leads the runner-up by 2 or more (a
// single scored category always wins).
std::optional<Category> keywordCategory(const SiteMetaBag& bag);

// The one category that the structured-data types give by the type table,
// else by the fallback table; nothing when a table gives several or none.
std::optional<Category> structuredDataCategory(const std::vector<std::string>& types);

// The category of a subdomain of a listed publishing platform (whose
// subdomains are publications); the platform's own domain gives nothing.
std::optional<Category> platformSubdomainCategory(std::string_view domain);
inline std::optional<Category> fallbackCategory(std::string_view domain) {
  return platformSubdomainCategory(domain);
}

// The keyword table, for tests: category and its keywords, in scoring order.
struct CategoryKeywords {
  Category category;
  std::vector<std::string_view> keywords;
};
const std::vector<CategoryKeywords>& categoryKeywordTable();

}  // namespace orlune
