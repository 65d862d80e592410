#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/day/history_activity_share.h"
#include "model/day/history_contribution.h"

namespace orlune {

struct Block;

// The totals of a list of blocks that every page shows the same way: total
// time, first start and last end, time per activity (canonical work-type
// name), per website and per application, and optionally per entity (the
// thing's title seen in the block). One pass over the blocks; the derived
// lists come out in fixed orders with complete tie-breaks, so equal inputs
// always give equal lists.
class HistoryBlockAggregation {
 public:
  struct ActivityAggregate {
    std::int64_t durationMs = 0;
    std::int64_t earliestStart = 0;
    bool operator==(const ActivityAggregate&) const = default;
  };
  struct ContributionAggregate {
    std::string name;
    std::int64_t durationMs = 0;
    std::int64_t earliestStart = 0;
    bool operator==(const ContributionAggregate&) const = default;
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  template <typename Value>
  using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

  // Nothing added yet; `withEntities` keeps the per-entity sums.
  explicit HistoryBlockAggregation(bool withEntities = false);
  HistoryBlockAggregation(const HistoryBlockAggregation& other);
  HistoryBlockAggregation& operator=(const HistoryBlockAggregation& other);
  HistoryBlockAggregation(HistoryBlockAggregation&&) noexcept = default;
  HistoryBlockAggregation& operator=(HistoryBlockAggregation&&) noexcept = default;
  // Every block added in list order.
  HistoryBlockAggregation(const std::vector<Block>& blocks, bool withEntities);

  // Adds one block: its time to the total, to its activity (the canonical
  // name of its work type, or of its activity type when it has none; an
  // empty work type counts as present), to its contributor (named after its
  // earliest block; on equal starts the name that sorts first) and, when
  // kept, to its entity (the trimmed, non-empty entity text).
  void add(const Block& block);

  std::int64_t totalMs() const { return totalMs_; }
  const std::optional<std::int64_t>& firstStart() const { return firstStart_; }
  const std::optional<std::int64_t>& lastEnd() const { return lastEnd_; }
  const TextMap<ActivityAggregate>& activities() const { return activities_; }
  const TextMap<ContributionAggregate>& browsers() const { return browsers_; }
  const TextMap<ContributionAggregate>& apps() const { return apps_; }
  // Present only when the aggregation keeps entities.
  const std::optional<TextMap<std::int64_t>>& entities() const { return entities_; }

  // The websites, then the applications, each in contribution order.
  struct Contributions {
    std::vector<HistoryContribution> browsers;
    std::vector<HistoryContribution> apps;
    bool operator==(const Contributions&) const = default;
  };
  Contributions contributions() const;

  // One share per activity: by time descending, then earliest start, then
  // label in plain text order.
  static std::vector<HistoryActivityShare> activityShares(const TextMap<ActivityAggregate>& activities,
                                                          std::int64_t totalMs);
  std::vector<HistoryActivityShare> activityShares() const { return activityShares(activities_, totalMs_); }

  // The activity a block counts under (the memo keeps long lists cheap).
  const std::string& activityLabel(const Block& block);

 private:
  std::int64_t totalMs_ = 0;
  std::optional<std::int64_t> firstStart_;
  std::optional<std::int64_t> lastEnd_;
  TextMap<ActivityAggregate> activities_;
  TextMap<ContributionAggregate> browsers_;
  TextMap<ContributionAggregate> apps_;
  std::optional<TextMap<std::int64_t>> entities_;
  // Raw label → canonical name, for the few raw labels a list holds.
  std::vector<std::pair<std::string, std::string>> canonicalMemo_;
  // The entries the last few raw labels, sites and bundle identifiers went
  // to (map nodes stay put, also when the maps are moved; copies start
  // without them).
  struct ActivityMemo {
    std::string raw;
    ActivityAggregate* entry = nullptr;
  };
  struct ContributorMemo {
    bool site = false;
    std::string raw;
    ContributionAggregate* entry = nullptr;
  };
  std::vector<ActivityMemo> activityMemo_;
  std::vector<ContributorMemo> contributorMemo_;
  void addToActivity(const Block& block);
  void addToContributor(const Block& block);
};

}  // namespace orlune
