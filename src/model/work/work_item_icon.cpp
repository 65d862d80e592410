#include "model/work/work_item_icon.h"

#include <unordered_map>

#include "database/records/block.h"
#include "model/work/stream_thing_index.h"

namespace orlune {

namespace {

WorkItemIconSighting iconSightingOf(const Block& block) {
  return WorkItemIconSighting{WorkItemIcon{block.appName, block.bundleID, block.siteDomain}, block.start};
}

}  // namespace

std::map<std::int64_t, WorkItemIconSighting> WorkItemIconSighting::latestByThing(
    const std::vector<Block>& blocks) {
  std::map<std::int64_t, WorkItemIconSighting> sightings;
  const auto keep = [](const Block*& latest, const Block& block) {
    if (latest == nullptr || block.start > latest->start) latest = &block;
  };
  if (const auto largest = denseThingIdLimit(blocks)) {
    // Thing ids index a table; the sightings come out in id order.
    std::vector<const Block*> latest(static_cast<std::size_t>(*largest) + 1, nullptr);
    for (const Block& block : blocks) {
      if (block.thingID) keep(latest[static_cast<std::size_t>(*block.thingID)], block);
    }
    for (std::size_t thing = 0; thing < latest.size(); ++thing) {
      if (latest[thing] != nullptr) {
        sightings.emplace_hint(sightings.end(), static_cast<std::int64_t>(thing),
                               iconSightingOf(*latest[thing]));
      }
    }
    return sightings;
  }
  std::unordered_map<std::int64_t, const Block*> latest;
  for (const Block& block : blocks) {
    if (block.thingID) keep(latest[*block.thingID], block);
  }
  for (const auto& [thing, block] : latest) sightings.emplace(thing, iconSightingOf(*block));
  return sightings;
}

}  // namespace orlune
