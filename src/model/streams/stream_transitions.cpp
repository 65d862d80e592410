#include "model/streams/stream_transitions.h"

#include <algorithm>
#include <optional>

#include "model/streams/stream_ownership.h"

namespace orlune {

void sortBlocksByStart(std::vector<Block>& blocks) {
  std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
    if (a.start != b.start) return a.start < b.start;
    return a.id < b.id;
  });
}

std::vector<StreamAnalytics::Transition> StreamAnalytics::transitions(
    const std::vector<Block>& blocks, const StreamOwnershipSnapshot& ownership) {
  std::vector<Transition> out;
  if (blocks.size() < 2) return out;
  std::vector<const Block*> ordered;
  ordered.reserve(blocks.size());
  for (const Block& block : blocks) ordered.push_back(&block);
  std::stable_sort(ordered.begin(), ordered.end(), [](const Block* a, const Block* b) {
    if (a->start != b->start) return a->start < b->start;
    return a->id < b->id;
  });
  auto ownerOf = [&](const Block& block) -> std::optional<std::int64_t> {
    if (!block.thingID) return std::nullopt;
    return ownership.owner(*block.thingID, block.start, block.end);
  };
  std::optional<std::int64_t> previousOwner = ownerOf(*ordered.front());
  for (std::size_t i = 1; i < ordered.size(); ++i) {
    const Block& previous = *ordered[i - 1];
    const Block& block = *ordered[i];
    const std::optional<std::int64_t> owner = ownerOf(block);
    if (previousOwner && owner) {
      if (*previousOwner != *owner) {
        out.push_back(Transition{TransitionKind::streamSwitch, block.start});
      } else if (previous.bundleID != block.bundleID) {
        out.push_back(Transition{TransitionKind::withinStreamMove, block.start});
      }
    }
    previousOwner = owner;
  }
  return out;
}

}  // namespace orlune
