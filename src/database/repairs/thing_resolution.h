#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "database/repairs/site_names.h"
#include "things/derived_thing.h"

namespace orlune {

// What the thing repairs ask of the entity resolver: pure computations over
// their arguments that read nothing from the database. Injected so that the
// repairs can be exercised with chosen resolutions.
class ThingResolution {
 public:
  virtual ~ThingResolution() = default;

  // The thing one recorded activity is about.
  virtual EntityResolver::DerivedThing resolve(const EntityResolver::Input& input,
                                               const SiteNameMap& siteNames) const = 0;
  // The domain of the site a key stands for as a whole: a "site:" key's
  // domain, or the mail site's domain for its inbox pages; nothing otherwise.
  virtual std::optional<std::string> wholeSiteDomain(std::string_view identityKey) const = 0;
  // The display name of a site: its brand name, else its learned name, else
  // the domain itself.
  virtual std::string siteDisplayName(std::string_view domain, const SiteNameMap& siteNames) const = 0;
};

}  // namespace orlune
