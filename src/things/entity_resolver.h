#pragma once

#include "things/derived_thing.h"
#include "things/site_brands.h"

namespace orlune::EntityResolver {

// The thing one observed activity is about: its identity key, label, kind,
// anchors, project root and page label. Total (every input gives a thing),
// pure and deterministic: the same input and site names always give the
// same result. Callable from any thread. Capture passes its learned site
// names; re-derivations over stored blocks pass an empty map.
DerivedThing resolve(const Input& input, const SiteNames& siteNames);

}  // namespace orlune::EntityResolver
