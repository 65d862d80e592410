#include "model/streams/anchor_chains.h"

#include <algorithm>
#include <unordered_set>

namespace orlune::linker {

const std::string& canonicalAnchor(const AnchorChains& chains, const std::string& anchor) {
  auto it = chains.find(anchor);
  return it == chains.end() ? anchor : it->second;
}

std::string root(const std::string& anchor, const ParentMap& parents) {
  const std::string* current = &anchor;
  // Roots are only ever linked to smaller roots, so the walk cannot cycle;
  // the bound guards a parent map built elsewhere.
  for (std::size_t steps = 0; steps <= parents.size(); ++steps) {
    auto it = parents.find(*current);
    if (it == parents.end() || it->second == *current) break;
    current = &it->second;
  }
  return *current;
}

std::set<std::string> componentMembers(const std::set<std::string>& workingSet, const ParentMap& parents,
                                       const std::string& rootAnchor) {
  std::set<std::string> members;
  for (const auto& anchor : workingSet) {
    if (root(anchor, parents) == rootAnchor) members.insert(anchor);
  }
  return members;
}

AnchorChains anchorChains(const std::set<std::string>& anchorSet, const std::vector<AnchorPair>& merges,
                          const std::vector<AnchorPair>& splits) {
  std::set<std::string> workingSet = anchorSet;
  for (const auto& [a, b] : merges) {
    workingSet.insert(a);
    workingSet.insert(b);
  }
  ParentMap parents;
  // Members of each chain by root, kept alongside the parent map so that a
  // merge does not rescan the whole working set.
  std::unordered_map<std::string, std::set<std::string>> membersByRoot;
  auto membersOf = [&](const std::string& r) -> std::set<std::string> {
    auto it = membersByRoot.find(r);
    if (it != membersByRoot.end()) return it->second;
    return workingSet.contains(r) ? std::set<std::string>{r} : std::set<std::string>{};
  };
  for (const auto& [a, b] : merges) {
    const std::string ra = root(a, parents);
    const std::string rb = root(b, parents);
    if (ra == rb) continue;
    std::set<std::string> merged = membersOf(ra);
    const std::set<std::string> other = membersOf(rb);
    merged.insert(other.begin(), other.end());
    const bool refused = std::any_of(splits.begin(), splits.end(), [&](const AnchorPair& split) {
      return merged.contains(split.first) && merged.contains(split.second);
    });
    if (refused) continue;
    const std::string& keep = std::min(ra, rb);
    const std::string& link = std::max(ra, rb);
    parents[link] = keep;
    membersByRoot.erase(link);
    membersByRoot[keep] = std::move(merged);
  }
  AnchorChains chains;
  for (const auto& anchor : workingSet) {
    std::string r = root(anchor, parents);
    if (r != anchor) chains.emplace(anchor, std::move(r));
  }
  return chains;
}

QualifiedAnchors qualifyAnchors(const std::vector<AnchoredThing>& things, const AnchorChains& chains,
                                const BlockIndex& blocks) {
  std::map<std::string, std::vector<const AnchoredThing*>> filed;
  std::map<std::string, std::unordered_set<std::int64_t>> filedIDs;
  for (const auto& thing : things) {
    for (const auto& anchor : thing.anchors) {
      const std::string& canonical = canonicalAnchor(chains, anchor);
      if (filedIDs[canonical].insert(thing.id).second) filed[canonical].push_back(&thing);
    }
  }
  QualifiedAnchors qualified;
  std::vector<DayNumber> seen;  // reused for every anchor
  for (auto& [canonical, members] : filed) {
    std::int64_t total = 0;
    seen.clear();
    for (const AnchoredThing* thing : members) {
      const BlockIndex::Thing* entry = blocks.find(thing->id);
      if (!entry) continue;
      total += entry->trackedMs;
      const auto days = blocks.daysOf(thing->id);
      seen.insert(seen.end(), days.begin(), days.end());
    }
    std::sort(seen.begin(), seen.end());
    const auto dayCount = static_cast<std::size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
    if (dayCount < kQualifyingDays || total < kQualifyingTrackedMs) continue;
    std::vector<AnchoredThing> sorted;
    sorted.reserve(members.size());
    for (const AnchoredThing* thing : members) sorted.push_back(*thing);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AnchoredThing& x, const AnchoredThing& y) { return x.id < y.id; });
    qualified.emplace(canonical, std::move(sorted));
  }
  return qualified;
}

}  // namespace orlune::linker
