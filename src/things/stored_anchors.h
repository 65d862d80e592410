#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orlune {

// The stored form of a thing's anchors (things.anchors): the anchors sorted
// ascending in plain text order (canonically equivalent forms compare equal),
// written as a compact JSON array of strings with "/" escaped as "\/"; none
// when there are no anchors. The one writer of that column.
std::optional<std::string> encodeStoredAnchors(std::vector<std::string> anchors);

}  // namespace orlune
