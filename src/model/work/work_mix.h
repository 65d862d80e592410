#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/day/history_block_aggregation.h"
#include "model/day/history_contribution.h"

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

// Both mixes of blocks added one at a time (in list order), in one pass.
class WorkMixBuilder {
 public:
  void add(const Block& block);
  std::vector<WorkGlobalMixBucket> categoryMix() const { return categories_.buckets(); }
  std::vector<WorkGlobalMixBucket> workTypeMix() const { return workTypes_.buckets(); }

 private:
  struct Group {
    HistoryBlockAggregation aggregation{false};
    std::int64_t earliestStart = 0;
  };
  // One axis: its groups by key, and the group each raw key went to (map
  // nodes stay put; copies start without them).
  struct Axis {
    HistoryBlockAggregation::TextMap<Group> groups;
    HistoryBlockAggregation::TextMap<Group*> memo;
    std::string lastRaw;  // runs of blocks with one raw key skip the lookup
    Group* lastGroup = nullptr;
    Axis();
    Axis(const Axis& other);
    Axis& operator=(const Axis& other);
    Axis(Axis&&) noexcept = default;
    Axis& operator=(Axis&&) noexcept = default;
    // Adds the block to the group of its raw key; keyOf() gives the group's
    // label when the raw key is not in the memo.
    template <typename KeyOf>
    void add(const std::string& raw, const Block& block, KeyOf&& keyOf) {
      Group* group = lastGroup != nullptr && raw == lastRaw ? lastGroup : memoized(raw);
      if (group == nullptr) group = &groupOf(raw, keyOf(), block);
      if (group != lastGroup) {
        lastRaw = raw;
        lastGroup = group;
      }
      addToGroup(*group, block);
    }
    Group* memoized(const std::string& raw) const;
    Group& groupOf(const std::string& raw, const std::string& key, const Block& block);
    static void addToGroup(Group& group, const Block& block);
    std::vector<WorkGlobalMixBucket> buckets() const;
  };
  Axis categories_;
  Axis workTypes_;
  HistoryBlockAggregation labels_{false};  // canonical work-type names, memoized
};

// The mixes of a list of blocks: every key has its bucket (none cut, merged
// or dropped), ordered by time descending, then by the start of the
// bucket's first block, then by label in plain text order. Never fail.
std::vector<WorkGlobalMixBucket> workCategoryMix(const std::vector<const Block*>& blocks);
std::vector<WorkGlobalMixBucket> workTypeMix(const std::vector<const Block*>& blocks);
std::vector<WorkGlobalMixBucket> workCategoryMix(const std::vector<Block>& blocks);
std::vector<WorkGlobalMixBucket> workTypeMix(const std::vector<Block>& blocks);

}  // namespace orlune
