#include "model/day/day_rollup.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "database/days/day_labels.h"
#include "database/days/duration_labels.h"
#include "model/day/saturating_ms.h"
#include "model/day/summary_bucket.h"

namespace orlune {

namespace detail {

// The running totals of one bucket, with categories and things in order of
// first appearance.
struct RollupBucketAccumulator {
  std::int64_t ms = 0;
  std::vector<std::string> categoryOrder;
  std::unordered_map<std::string, std::int64_t> categoryMs;
  std::vector<std::int64_t> thingOrder;
  std::unordered_map<std::int64_t, std::int64_t> thingMs;

  void add(const Block& block) {
    ms = saturatingAddMs(ms, block.durationMs);
    auto [category, newCategory] = categoryMs.try_emplace(block.category, 0);
    if (newCategory) categoryOrder.push_back(block.category);
    category->second = saturatingAddMs(category->second, block.durationMs);
    if (block.thingID) {
      auto [thing, newThing] = thingMs.try_emplace(*block.thingID, 0);
      if (newThing) thingOrder.push_back(*block.thingID);
      thing->second = saturatingAddMs(thing->second, block.durationMs);
    }
  }
};

}  // namespace detail

namespace {

SummaryIcon rollupIconOf(const ThingSummary& thing) {
  return SummaryIcon{thing.appPath, thing.appName, thing.siteDomain, thing.bundleID};
}

template <class Key>
std::vector<std::pair<Key, std::int64_t>> rollupByMsDescending(
    const std::vector<Key>& order, const std::unordered_map<Key, std::int64_t>& ms) {
  std::vector<std::pair<Key, std::int64_t>> ranked;
  ranked.reserve(order.size());
  for (const Key& key : order) ranked.emplace_back(key, ms.at(key));
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return ranked;
}

}  // namespace

std::int64_t summaryPercent(std::int64_t part, std::int64_t whole) {
  if (whole <= 0) return 0;
  const double share = static_cast<double>(part) / static_cast<double>(whole) * 100.0;
  if (!std::isfinite(share) || std::fabs(share) >= 9.0e18) return 0;
  return static_cast<std::int64_t>(std::llround(share));
}

std::vector<BucketBreakdown> DayRollup::bucketBreakdowns(const std::vector<Block>& blocks,
                                                         const std::vector<ThingSummary>& things,
                                                         const Calendar& zone, const Localizer& localizer) {
  std::unordered_map<std::int64_t, const ThingSummary*> thingsByID;
  for (const ThingSummary& thing : things) thingsByID[thing.thingID] = &thing;

  const auto& rows = summaryBucketDefinitions();
  std::array<std::optional<detail::RollupBucketAccumulator>, 6> accumulators;
  for (const Block& block : blocks) {
    const int hour = zone.components(block.start).hour;
    const SummaryBucketDefinition& row = summaryBucketForHour(hour);
    const auto position = static_cast<std::size_t>(&row - rows.data());
    auto& accumulator = accumulators[position];
    if (!accumulator) accumulator.emplace();
    accumulator->add(block);
  }

  std::vector<BucketBreakdown> result;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& accumulator = accumulators[i];
    if (!accumulator || accumulator->ms <= 0) continue;
    BucketBreakdown bucket;
    bucket.key = std::string(rows[i].key);
    bucket.label = std::string(rows[i].label);
    bucket.ms = accumulator->ms;
    bucket.duration = compactDurationRoundedToMinutes(accumulator->ms, localizer);
    for (const auto& [name, ms] : rollupByMsDescending(accumulator->categoryOrder, accumulator->categoryMs)) {
      if (bucket.topCategories.size() == 2) break;
      bucket.topCategories.push_back({name, summaryPercent(ms, accumulator->ms)});
    }
    for (const auto& [id, ms] : rollupByMsDescending(accumulator->thingOrder, accumulator->thingMs)) {
      if (bucket.topThings.size() == 2) break;
      const auto found = thingsByID.find(id);
      if (found == thingsByID.end()) continue;
      bucket.topThings.push_back({found->second->label, compactDurationRoundedToMinutes(ms, localizer),
                                  rollupIconOf(*found->second)});
    }
    result.push_back(std::move(bucket));
  }
  return result;
}

DayRollup DayRollup::init(const DaySummary& summary, const std::vector<ThingSummary>& things,
                          const std::vector<Block>& blocks, const Calendar& zone,
                          const Localizer& localizer) {
  DayRollup rollup;
  rollup.trackedMs = summary.totalActiveMs;
  rollup.tracked = compactDurationRoundedToMinutes(summary.totalActiveMs, localizer);
  rollup.longestFocus = compactDurationRoundedToMinutes(summary.longestFocusMs, localizer);
  if (summary.firstStart && summary.lastEnd && *summary.firstStart != 0 && *summary.lastEnd != 0) {
    rollup.windowLabel = clockText(*summary.firstStart, zone) + "\u2013" + clockText(*summary.lastEnd, zone);
  }
  for (const Total& total : summary.byCategory) {
    if (rollup.categories.size() == 5) break;
    rollup.categories.push_back({total.key, compactDurationRoundedToMinutes(total.ms, localizer),
                                 summaryPercent(total.ms, summary.totalActiveMs)});
  }
  for (const Total& total : summary.byActivity) {
    if (rollup.activities.size() == 4) break;
    rollup.activities.push_back({total.key, compactDurationRoundedToMinutes(total.ms, localizer)});
  }
  for (const ThingSummary& thing : things) {
    if (rollup.things.size() == 6) break;
    rollup.things.push_back({thing.label, compactDurationRoundedToMinutes(thing.totalMs, localizer),
                             thing.totalMs, thing.sessions, rollupIconOf(thing)});
  }
  rollup.buckets = bucketBreakdowns(blocks, things, zone, localizer);
  for (const ThingSummary& thing : things) rollup.iconIndex[thing.label] = rollupIconOf(thing);
  return rollup;
}

}  // namespace orlune
