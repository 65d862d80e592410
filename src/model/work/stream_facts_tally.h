#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/day/history_activity_share.h"
#include "model/day/history_block_aggregation.h"

namespace orlune {

struct Block;

// The texts a stream card counts its period's blocks by, numbered once for
// every stream of a walk, keyed as HistoryBlockAggregation keys them: a
// block's activity (the canonical name of its work type, else of its
// activity type) and its contributor (the trimmed website, else the
// application: its terminal agent, else its trimmed bundle identifier, else
// its trimmed name in lower case).
class StreamFactsTexts {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  struct Contributor {
    bool site = false;
    std::uint32_t number = 0;
  };

  // What the last block of one item (of one thing in one stream) counted
  // under: an item's blocks nearly always share their activity and their
  // contributor, which its later blocks then find without a lookup.
  struct ItemMemo {
    std::string activityRaw;
    std::uint32_t activity = kNone;
    bool hasContributor = false;
    bool contributorSite = false;  // the raw text is the site's, else the bundle identifier's
    std::string contributorRaw;
    Contributor contributor;
  };

  std::uint32_t activityOf(const Block& block);
  Contributor contributorOf(const Block& block);
  // The same through the memo of the block's item.
  std::uint32_t activityOf(const Block& block, ItemMemo& memo);
  Contributor contributorOf(const Block& block, ItemMemo& memo);
  const std::string& activityLabel(std::uint32_t number) const { return activityLabels_[number]; }

 private:
  using Numbers = HistoryBlockAggregation::TextMap<std::uint32_t>;
  // The number of a key, the next one when it is new.
  static std::uint32_t numberOf(Numbers& numbers, std::string_view key);

  Numbers activityByRaw_;
  Numbers activityByLabel_;
  std::vector<std::string> activityLabels_;  // by number
  Numbers siteByRaw_;                        // kNone for a site that trims to nothing
  Numbers siteByKey_;
  Numbers appByBundle_;  // kNone for a bundle identifier that trims to nothing
  Numbers appByKey_;
  // The last raw texts and their numbers: runs of blocks with one of them
  // skip the lookup.
  std::string lastActivityRaw_;
  std::uint32_t lastActivity_ = kNone;
  std::string lastSiteRaw_;
  std::uint32_t lastSite_ = kNone;
  bool hasLastSite_ = false;
  std::string lastBundleRaw_;
  std::uint32_t lastBundle_ = kNone;
  bool hasLastBundle_ = false;
};

// What a stream card shows of the blocks of its period: their time, time
// and earliest start per activity, and how many websites and applications
// they come from. Equal to a HistoryBlockAggregation of the same blocks.
class StreamFactsTally {
 public:
  void add(const Block& block, StreamFactsTexts& texts);
  // The same with the block's activity and contributor found beforehand.
  void add(const Block& block, std::uint32_t activity, StreamFactsTexts::Contributor contributor);

  std::int64_t totalMs() const { return totalMs_; }
  int siteCount() const { return static_cast<int>(sites_.size()); }
  int appCount() const { return static_cast<int>(apps_.size()); }
  std::vector<HistoryActivityShare> activityShares(const StreamFactsTexts& texts) const;

 private:
  // Distinct numbers: a handful found by a linear scan, more through a set.
  class NumberSet {
   public:
    void insert(std::uint32_t number);
    std::size_t size() const { return index_ ? index_->size() : list_.size(); }

   private:
    std::uint32_t last_ = 0xFFFFFFFF;
    std::vector<std::uint32_t> list_;
    std::optional<std::unordered_set<std::uint32_t>> index_;
  };
  struct Activity {
    std::uint32_t number = 0;
    std::int64_t durationMs = 0;
    std::int64_t earliestStart = 0;
  };

  std::int64_t totalMs_ = 0;
  std::vector<Activity> activities_;
  std::size_t lastActivity_ = 0;
  NumberSet sites_;
  NumberSet apps_;
};

}  // namespace orlune
