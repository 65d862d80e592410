#include "ui/worksummary/work_mix.h"

#include <algorithm>
#include <unordered_map>

#include "base/unicode_text.h"
#include "database/records/block.h"
#include "ui/history/day/history_block_aggregation.h"

namespace orlune {

namespace {

struct MixGroup {
  HistoryBlockAggregation aggregation{false};
  std::int64_t earliestStart = 0;
};

enum class MixAxis { category, workType };

std::vector<WorkGlobalMixBucket> workMixOf(const std::vector<const Block*>& blocks, MixAxis axis) {
  HistoryBlockAggregation::TextMap<MixGroup> groups;
  // The work-type key of a block is the activity label the aggregation uses.
  HistoryBlockAggregation labels(false);
  for (const Block* block : blocks) {
    const std::string& key = axis == MixAxis::category ? block->category : labels.activityLabel(*block);
    auto found = groups.find(key);
    if (found == groups.end()) {
      found = groups.emplace(key, MixGroup{HistoryBlockAggregation(false), block->start}).first;
    } else {
      found->second.earliestStart = std::min(found->second.earliestStart, block->start);
    }
    found->second.aggregation.add(*block);
  }
  struct Ordered {
    WorkGlobalMixBucket bucket;
    std::int64_t earliestStart = 0;
  };
  std::vector<Ordered> ordered;
  ordered.reserve(groups.size());
  for (auto& [label, group] : groups) {
    auto contributions = group.aggregation.contributions();
    std::vector<HistoryContribution> contributors = std::move(contributions.browsers);
    contributors.insert(contributors.end(), std::make_move_iterator(contributions.apps.begin()),
                        std::make_move_iterator(contributions.apps.end()));
    sortContributions(contributors);
    ordered.push_back(
        Ordered{WorkGlobalMixBucket{label, group.aggregation.totalMs(), std::move(contributors)},
                group.earliestStart});
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](const Ordered& a, const Ordered& b) {
    if (a.bucket.durationMs != b.bucket.durationMs) return a.bucket.durationMs > b.bucket.durationMs;
    if (a.earliestStart != b.earliestStart) return a.earliestStart < b.earliestStart;
    return nfcCompare(a.bucket.label, b.bucket.label) < 0;
  });
  std::vector<WorkGlobalMixBucket> buckets;
  buckets.reserve(ordered.size());
  for (Ordered& entry : ordered) buckets.push_back(std::move(entry.bucket));
  return buckets;
}

std::vector<const Block*> mixBlockRefs(const std::vector<Block>& blocks) {
  std::vector<const Block*> refs;
  refs.reserve(blocks.size());
  for (const Block& block : blocks) refs.push_back(&block);
  return refs;
}

}  // namespace

std::vector<WorkGlobalMixBucket> workCategoryMix(const std::vector<const Block*>& blocks) {
  return workMixOf(blocks, MixAxis::category);
}

std::vector<WorkGlobalMixBucket> workTypeMix(const std::vector<const Block*>& blocks) {
  return workMixOf(blocks, MixAxis::workType);
}

std::vector<WorkGlobalMixBucket> workCategoryMix(const std::vector<Block>& blocks) {
  return workMixOf(mixBlockRefs(blocks), MixAxis::category);
}

std::vector<WorkGlobalMixBucket> workTypeMix(const std::vector<Block>& blocks) {
  return workMixOf(mixBlockRefs(blocks), MixAxis::workType);
}

}  // namespace orlune
