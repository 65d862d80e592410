#pragma once

#include "database/repairs/thing_resolution.h"

namespace orlune {

// The thing repairs' resolver: the entity resolver and its site naming.
class EntityResolverThingResolution final : public ThingResolution {
 public:
  EntityResolver::DerivedThing resolve(const EntityResolver::Input& input,
                                       const SiteNameMap& siteNames) const override;
  std::optional<std::string> wholeSiteDomain(std::string_view identityKey) const override;
  std::string siteDisplayName(std::string_view domain, const SiteNameMap& siteNames) const override;
};

}  // namespace orlune
