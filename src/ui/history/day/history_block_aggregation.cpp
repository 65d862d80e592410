#include "ui/history/day/history_block_aggregation.h"

#include <algorithm>
#include <cmath>

#include "base/unicode_text.h"
#include "database/records/block.h"
#include "database/records/terminal_agent.h"
#include "ui/history/day/canonical_work_type_name.h"

namespace orlune {

namespace {

constexpr std::size_t kAggregationMemoLimit = 32;

void addToContribution(HistoryBlockAggregation::TextMap<HistoryBlockAggregation::ContributionAggregate>& map,
                       std::string_view key, std::string_view name, const Block& block) {
  auto found = map.find(key);
  if (found == map.end()) {
    map.emplace(std::string(key), HistoryBlockAggregation::ContributionAggregate{
                                      std::string(name), block.durationMs, block.start});
    return;
  }
  auto& entry = found->second;
  entry.durationMs += block.durationMs;
  if (block.start < entry.earliestStart) {
    entry.earliestStart = block.start;
    entry.name = std::string(name);
  } else if (block.start == entry.earliestStart && nfcCompare(name, entry.name) < 0) {
    entry.name = std::string(name);
  }
}

}  // namespace

HistoryBlockAggregation::HistoryBlockAggregation(bool withEntities) {
  if (withEntities) entities_.emplace();
}

HistoryBlockAggregation::HistoryBlockAggregation(const std::vector<Block>& blocks, bool withEntities)
    : HistoryBlockAggregation(withEntities) {
  for (const Block& block : blocks) add(block);
}

const std::string& HistoryBlockAggregation::activityLabel(const Block& block) {
  const std::string& raw = block.workType ? *block.workType : block.activityType;
  for (const auto& [known, canonical] : canonicalMemo_) {
    if (known == raw) return canonical;
  }
  if (canonicalMemo_.size() >= kAggregationMemoLimit) canonicalMemo_.erase(canonicalMemo_.begin());
  canonicalMemo_.emplace_back(raw, canonicalWorkTypeName(raw));
  return canonicalMemo_.back().second;
}

void HistoryBlockAggregation::add(const Block& block) {
  totalMs_ += block.durationMs;
  firstStart_ = firstStart_ ? std::min(*firstStart_, block.start) : block.start;
  lastEnd_ = lastEnd_ ? std::max(*lastEnd_, block.end) : block.end;

  const std::string& activity = activityLabel(block);
  auto found = activities_.find(activity);
  if (found == activities_.end()) {
    activities_.emplace(activity, ActivityAggregate{block.durationMs, block.start});
  } else {
    found->second.durationMs += block.durationMs;
    found->second.earliestStart = std::min(found->second.earliestStart, block.start);
  }

  std::string storage;
  const std::string_view site =
      block.siteDomain ? trimWhitespaceAndNewlines(*block.siteDomain, storage) : std::string_view();
  if (!site.empty()) {
    addToContribution(browsers_, site, site, block);
  } else if (block.terminalAgent) {
    const std::string_view key =
        *block.terminalAgent == TerminalAgent::claudeCode ? "agent:claude_code" : "agent:codex";
    addToContribution(apps_, key, displayName(*block.terminalAgent), block);
  } else {
    std::string nameStorage;
    const std::string_view name = trimWhitespaceAndNewlines(block.appName, nameStorage);
    const std::string_view bundle = trimWhitespaceAndNewlines(block.bundleID, storage);
    if (!bundle.empty()) {
      addToContribution(apps_, bundle, name, block);
    } else {
      addToContribution(apps_, toLowercase(name), name, block);
    }
  }

  if (entities_ && block.entity) {
    std::string entityStorage;
    const std::string_view entity = trimWhitespaceAndNewlines(*block.entity, entityStorage);
    if (!entity.empty()) {
      auto at = entities_->find(entity);
      if (at == entities_->end()) {
        entities_->emplace(std::string(entity), block.durationMs);
      } else {
        at->second += block.durationMs;
      }
    }
  }
}

HistoryBlockAggregation::Contributions HistoryBlockAggregation::contributions() const {
  Contributions result;
  const auto listOf = [](const TextMap<ContributionAggregate>& map, HistoryContribution::Kind kind) {
    std::vector<HistoryContribution> list;
    list.reserve(map.size());
    for (const auto& [key, entry] : map) {
      list.push_back(HistoryContribution{kind, key, entry.name, entry.durationMs, entry.earliestStart});
    }
    sortContributions(list);
    return list;
  };
  result.browsers = listOf(browsers_, HistoryContribution::Kind::browser);
  result.apps = listOf(apps_, HistoryContribution::Kind::app);
  return result;
}

std::vector<HistoryActivityShare> HistoryBlockAggregation::activityShares(
    const TextMap<ActivityAggregate>& activities, std::int64_t totalMs) {
  struct Ordered {
    HistoryActivityShare share;
    std::int64_t earliestStart = 0;
  };
  std::vector<Ordered> ordered;
  ordered.reserve(activities.size());
  for (const auto& [label, entry] : activities) {
    int percentage = 0;
    if (totalMs >= 1) {
      const double exact = 100.0 * static_cast<double>(entry.durationMs) / static_cast<double>(totalMs);
      percentage = static_cast<int>(std::llround(std::clamp(exact, -1e9, 1e9)));
    }
    ordered.push_back(
        Ordered{HistoryActivityShare{label, entry.durationMs, percentage}, entry.earliestStart});
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](const Ordered& a, const Ordered& b) {
    if (a.share.durationMs != b.share.durationMs) return a.share.durationMs > b.share.durationMs;
    if (a.earliestStart != b.earliestStart) return a.earliestStart < b.earliestStart;
    return nfcCompare(a.share.label, b.share.label) < 0;
  });
  std::vector<HistoryActivityShare> shares;
  shares.reserve(ordered.size());
  for (Ordered& entry : ordered) shares.push_back(std::move(entry.share));
  return shares;
}

}  // namespace orlune
