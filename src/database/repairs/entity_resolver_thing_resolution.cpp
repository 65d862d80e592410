#include "database/repairs/entity_resolver_thing_resolution.h"

#include "things/entity_resolver.h"
#include "things/site_brands.h"
#include "things/web_identity_keys.h"

namespace orlune {

EntityResolver::DerivedThing EntityResolverThingResolution::resolve(const EntityResolver::Input& input,
                                                                    const SiteNameMap& siteNames) const {
  return EntityResolver::resolve(input, siteNames);
}

std::optional<std::string> EntityResolverThingResolution::wholeSiteDomain(
    std::string_view identityKey) const {
  return EntityResolver::canonicalIdentityKey(identityKey);
}

std::string EntityResolverThingResolution::siteDisplayName(std::string_view domain,
                                                           const SiteNameMap& siteNames) const {
  return EntityResolver::siteDisplayName(domain, siteNames);
}

}  // namespace orlune
