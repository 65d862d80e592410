#pragma once

#include <cstdint>

namespace orlune {

class Connection;
class ThingResolution;

// Relabels the things that stand for a whole web site ("site:" keys and the
// mail site's inbox pages) with the site's display name, as the resolver names
// new things. Returns how many things were relabelled; only things.label
// changes. Runs on the caller's connection inside its transaction and throws
// the first database error.
std::int64_t nameWholeSiteItems(Connection& connection, const ThingResolution& resolution);

}  // namespace orlune
