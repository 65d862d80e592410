#include "ui/history/day/canonical_history_blocks.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace orlune {

namespace {

bool canonicalBlockPrecedes(const Block& a, const Block& b) {
  return std::tie(a.start, a.end, a.id) < std::tie(b.start, b.end, b.id);
}

bool isCanonicalBlockList(const std::vector<Block>& blocks) {
  std::unordered_set<std::int64_t> seen;
  seen.reserve(blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0 && canonicalBlockPrecedes(blocks[i], blocks[i - 1])) return false;
    if (!seen.insert(blocks[i].id).second) return false;
  }
  return true;
}

}  // namespace

std::vector<Block> canonicalHistoryBlocks(std::vector<Block> blocks) {
  if (isCanonicalBlockList(blocks)) return blocks;
  // Id → index of the block kept for it in `kept`.
  std::unordered_map<std::int64_t, std::size_t> keptIndex;
  std::vector<Block> kept;
  kept.reserve(blocks.size());
  for (Block& block : blocks) {
    const auto found = keptIndex.find(block.id);
    if (found == keptIndex.end()) {
      keptIndex.emplace(block.id, kept.size());
      kept.push_back(std::move(block));
      continue;
    }
    Block& held = kept[found->second];
    const auto candidate = std::tie(block.start, block.end);
    const auto current = std::tie(held.start, held.end);
    const bool replaces = block.id == 0 ? current < candidate : candidate < current;
    if (replaces) held = std::move(block);
  }
  std::sort(kept.begin(), kept.end(), canonicalBlockPrecedes);
  return kept;
}

}  // namespace orlune
