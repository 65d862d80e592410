#include "model/work/work_mix.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "database/records/block.h"

namespace orlune {

WorkMixBuilder::Axis::Axis() = default;
WorkMixBuilder::Axis::Axis(const Axis& other) : groups(other.groups) {}
WorkMixBuilder::Axis& WorkMixBuilder::Axis::operator=(const Axis& other) {
  if (this != &other) {
    groups = other.groups;
    memo.clear();
    lastRaw.clear();
    lastGroup = nullptr;
  }
  return *this;
}

WorkMixBuilder::Group* WorkMixBuilder::Axis::memoized(const std::string& raw) const {
  const auto found = memo.find(raw);
  return found == memo.end() ? nullptr : found->second;
}

WorkMixBuilder::Group& WorkMixBuilder::Axis::groupOf(const std::string& raw, const std::string& key,
                                                     const Block& block) {
  auto found = groups.find(key);
  if (found == groups.end())
    found = groups.emplace(key, Group{HistoryBlockAggregation(false), block.start}).first;
  memo.emplace(raw, &found->second);
  return found->second;
}

void WorkMixBuilder::Axis::addToGroup(Group& group, const Block& block) {
  group.earliestStart = std::min(group.earliestStart, block.start);
  group.aggregation.add(block);
}

std::vector<WorkGlobalMixBucket> WorkMixBuilder::Axis::buckets() const {
  struct Ordered {
    WorkGlobalMixBucket bucket;
    std::int64_t earliestStart = 0;
  };
  std::vector<Ordered> ordered;
  ordered.reserve(groups.size());
  for (const auto& [label, group] : groups) {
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
  std::vector<WorkGlobalMixBucket> result;
  result.reserve(ordered.size());
  for (Ordered& entry : ordered) result.push_back(std::move(entry.bucket));
  return result;
}

void WorkMixBuilder::add(const Block& block) {
  categories_.add(block.category, block, [&]() -> const std::string& { return block.category; });
  const std::string& rawType = block.workType ? *block.workType : block.activityType;
  workTypes_.add(rawType, block, [&]() -> const std::string& { return labels_.activityLabel(block); });
}

std::vector<WorkGlobalMixBucket> workCategoryMix(const std::vector<const Block*>& blocks) {
  WorkMixBuilder builder;
  for (const Block* block : blocks) builder.add(*block);
  return builder.categoryMix();
}

std::vector<WorkGlobalMixBucket> workTypeMix(const std::vector<const Block*>& blocks) {
  WorkMixBuilder builder;
  for (const Block* block : blocks) builder.add(*block);
  return builder.workTypeMix();
}

std::vector<WorkGlobalMixBucket> workCategoryMix(const std::vector<Block>& blocks) {
  WorkMixBuilder builder;
  for (const Block& block : blocks) builder.add(block);
  return builder.categoryMix();
}

std::vector<WorkGlobalMixBucket> workTypeMix(const std::vector<Block>& blocks) {
  WorkMixBuilder builder;
  for (const Block& block : blocks) builder.add(block);
  return builder.workTypeMix();
}

}  // namespace orlune
