#include "ui/worksummary/work_item_icon.h"

#include <unordered_map>

#include "database/records/block.h"

namespace orlune {

std::map<std::int64_t, WorkItemIconSighting> WorkItemIconSighting::latestByThing(
    const std::vector<Block>& blocks) {
  std::unordered_map<std::int64_t, const Block*> latest;
  for (const Block& block : blocks) {
    if (!block.thingID) continue;
    auto [at, inserted] = latest.try_emplace(*block.thingID, &block);
    if (!inserted && block.start > at->second->start) at->second = &block;
  }
  std::map<std::int64_t, WorkItemIconSighting> sightings;
  for (const auto& [thing, block] : latest) {
    sightings.emplace(
        thing,
        WorkItemIconSighting{WorkItemIcon{block->appName, block->bundleID, block->siteDomain}, block->start});
  }
  return sightings;
}

}  // namespace orlune
