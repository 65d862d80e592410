#include "stores/live_block_composition.h"

#include <algorithm>

#include "model/day/live_block_provisional.h"

namespace orlune {

Block liveBlockAsBlock(const LiveBlock& open, std::int64_t nowMs) { return provisionalBlock(open, nowMs); }

LiveBlockComposition LiveBlockComposition::compose(std::vector<Block> stored, std::int64_t nowMs,
                                                   const LiveBlock& open) {
  LiveBlockComposition composition;
  composition.current = appendedOpenBlock(stored, nowMs, open);
  composition.blocks = std::move(stored);
  if (composition.current) composition.blocks.push_back(*composition.current);
  return composition;
}

std::optional<Block> LiveBlockComposition::appendedOpenBlock(const std::vector<Block>& stored,
                                                             std::int64_t nowMs, const LiveBlock& open) {
  if (!stored.empty() && open.start < stored.back().end) return std::nullopt;
  return liveBlockAsBlock(open, nowMs);
}

}  // namespace orlune
