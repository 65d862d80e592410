#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/history/day/history_contribution.h"

namespace orlune {

struct Block;

// One bucket of a time mix: a category as stored, or a canonical work-type
// name; its summed block time and the websites and applications that make
// it up, in contribution order.
struct WorkGlobalMixBucket {
  std::string label;
  std::int64_t durationMs = 0;
  std::vector<HistoryContribution> contributors;

  bool operator==(const WorkGlobalMixBucket&) const = default;
};

// The mixes of a list of blocks: every key has its bucket (none cut, merged
// or dropped), ordered by time descending, then by the start of the
// bucket's first block, then by label in plain text order. Never fail.
std::vector<WorkGlobalMixBucket> workCategoryMix(const std::vector<const Block*>& blocks);
std::vector<WorkGlobalMixBucket> workTypeMix(const std::vector<const Block*>& blocks);
std::vector<WorkGlobalMixBucket> workCategoryMix(const std::vector<Block>& blocks);
std::vector<WorkGlobalMixBucket> workTypeMix(const std::vector<Block>& blocks);

}  // namespace orlune
