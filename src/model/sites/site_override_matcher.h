#pragma once

#include "model/sites/site_category_resolver.h"
#include "settings/meta_store.h"

namespace orlune {

// Whether the user's stored site overrides cover a domain (the parent-domain
// walk), read afresh on each call. A failed read throws, which the resolver
// takes as no overrides.
SiteCategoryResolver::SiteOverrideMatches storedSiteOverrideMatcher(MetaStore meta);

}  // namespace orlune
