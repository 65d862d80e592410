#include "stores/live_block_composition.h"

#include <algorithm>

#include "model/day/live_block_provisional.h"

namespace orlune {

Block liveBlockAsBlock(const LiveBlock& open, std::int64_t nowMs) { return provisionalBlock(open, nowMs); }

LiveBlockComposition LiveBlockComposition::compose(std::vector<Block> stored, std::int64_t nowMs,
                                                   const LiveBlock& open) {
  LiveBlockComposition composition;
  if (!stored.empty() && open.start < stored.back().end) {
    composition.blocks = std::move(stored);
    return composition;
  }
  composition.current = liveBlockAsBlock(open, nowMs);
  composition.blocks = std::move(stored);
  composition.blocks.push_back(*composition.current);
  return composition;
}

}  // namespace orlune
