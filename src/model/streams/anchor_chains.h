#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/streams/anchored_thing.h"
#include "model/streams/linker_inputs.h"

namespace orlune::linker {

using AnchorPair = std::pair<std::string, std::string>;
// Anchor → its chain's canonical anchor, for every anchor that is not
// canonical itself.
using AnchorChains = std::map<std::string, std::string>;
using ParentMap = std::unordered_map<std::string, std::string>;
// Canonical anchor → the things filed under it, by ascending id.
using QualifiedAnchors = std::map<std::string, std::vector<AnchoredThing>>;

// Work needed before a canonical anchor becomes a stream candidate: at least
// this many distinct days and this much tracked time (both inclusive).
inline constexpr std::size_t kQualifyingDays = 2;
inline constexpr std::int64_t kQualifyingTrackedMs = 1'800'000;

// The canonical anchor of `anchor` under the chains.
const std::string& canonicalAnchor(const AnchorChains& chains, const std::string& anchor);

// Follows the parent map until an anchor has no entry or maps to itself.
std::string root(const std::string& anchor, const ParentMap& parents);

// The anchors of the working set whose root is `rootAnchor`.
std::set<std::string> componentMembers(const std::set<std::string>& workingSet, const ParentMap& parents,
                                       const std::string& rootAnchor);

// Joins anchors by the merge pairs, in order, never into a chain that would
// hold both anchors of a split pair; each chain is named by its smallest
// anchor. The order within a pair does not matter.
AnchorChains anchorChains(const std::set<std::string>& anchorSet, const std::vector<AnchorPair>& merges,
                          const std::vector<AnchorPair>& splits);

// Files each thing under the canonical anchors of its anchors and keeps
// those canonical anchors whose things show enough work.
// The days and tracked time come from the block index.
QualifiedAnchors qualifyAnchors(const std::vector<AnchoredThing>& things, const AnchorChains& chains,
                                const BlockIndex& blocks);

}  // namespace orlune::linker
