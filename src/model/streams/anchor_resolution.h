#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace orlune {

// Maps a stream anchor key stored before a re-derivation onto the anchors
// things carry now: through the re-anchoring's remap first (one member only),
// then as a still-live anchor, then through its hyphen-free form (one live
// anchor only).
struct AnchorResolution {
  std::set<std::string> liveAnchors;
  // Each live anchor under its text with every "-" removed.
  std::map<std::string, std::set<std::string>> compactIndex;
  // The remap; a key that is also live additionally maps to itself.
  std::map<std::string, std::set<std::string>> remap;

  bool operator==(const AnchorResolution&) const = default;

  std::optional<std::string> resolve(std::string_view key) const;
};

}  // namespace orlune
