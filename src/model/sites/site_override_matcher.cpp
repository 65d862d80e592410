#include "model/sites/site_override_matcher.h"

#include "things/category_mapping.h"
#include "settings/category_overrides.h"

namespace orlune {

SiteCategoryResolver::SiteOverrideMatches storedSiteOverrideMatcher(MetaStore meta) {
  return [meta](std::string_view domain) {
    const CategoryOverrides overrides = readCategoryOverrides(meta);
    return CategoryMapping::siteOverride(domain, CategoryMapping::normalizedOverrides(overrides.sites))
        .has_value();
  };
}

}  // namespace orlune
