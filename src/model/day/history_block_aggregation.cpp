#include "model/day/history_block_aggregation.h"

#include <algorithm>
#include <cmath>

#include "base/unicode_text.h"
#include "database/records/block.h"
#include "database/records/terminal_agent.h"
#include "model/day/canonical_work_type_name.h"

namespace orlune {

namespace {

constexpr std::size_t kAggregationMemoLimit = 32;

constexpr std::size_t kAggregationEntryMemoLimit = 16;

// A contributor's time grows; its name and start follow its earliest block.
void growContribution(HistoryBlockAggregation::ContributionAggregate& entry, std::string_view name,
                      const Block& block) {
  entry.durationMs += block.durationMs;
  if (block.start < entry.earliestStart) {
    entry.earliestStart = block.start;
    entry.name = std::string(name);
  } else if (block.start == entry.earliestStart && nfcCompare(name, entry.name) < 0) {
    entry.name = std::string(name);
  }
}

HistoryBlockAggregation::ContributionAggregate& addToContribution(
    HistoryBlockAggregation::TextMap<HistoryBlockAggregation::ContributionAggregate>& map,
    std::string_view key, std::string_view name, const Block& block) {
  auto found = map.find(key);
  if (found == map.end()) {
    return map
        .emplace(
            std::string(key),
            HistoryBlockAggregation::ContributionAggregate{std::string(name), block.durationMs, block.start})
        .first->second;
  }
  growContribution(found->second, name, block);
  return found->second;
}

template <typename Memo>
void rememberAggregationEntry(std::vector<Memo>& memo, Memo entry) {
  if (memo.size() >= kAggregationEntryMemoLimit) memo.erase(memo.begin());
  memo.push_back(std::move(entry));
}

}  // namespace

HistoryBlockAggregation::HistoryBlockAggregation(bool withEntities) {
  if (withEntities) entities_.emplace();
}

HistoryBlockAggregation::HistoryBlockAggregation(const HistoryBlockAggregation& other)
    : totalMs_(other.totalMs_),
      firstStart_(other.firstStart_),
      lastEnd_(other.lastEnd_),
      activities_(other.activities_),
      browsers_(other.browsers_),
      apps_(other.apps_),
      entities_(other.entities_),
      canonicalMemo_(other.canonicalMemo_) {}

HistoryBlockAggregation& HistoryBlockAggregation::operator=(const HistoryBlockAggregation& other) {
  if (this != &other) *this = HistoryBlockAggregation(other);
  return *this;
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

  addToActivity(block);
  addToContributor(block);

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

void HistoryBlockAggregation::addToActivity(const Block& block) {
  const std::string& raw = block.workType ? *block.workType : block.activityType;
  for (const ActivityMemo& memo : activityMemo_) {
    if (memo.raw == raw) {
      memo.entry->durationMs += block.durationMs;
      memo.entry->earliestStart = std::min(memo.entry->earliestStart, block.start);
      return;
    }
  }
  const std::string& activity = activityLabel(block);
  auto found = activities_.find(activity);
  if (found == activities_.end()) {
    found = activities_.emplace(activity, ActivityAggregate{block.durationMs, block.start}).first;
  } else {
    found->second.durationMs += block.durationMs;
    found->second.earliestStart = std::min(found->second.earliestStart, block.start);
  }
  rememberAggregationEntry(activityMemo_, ActivityMemo{raw, &found->second});
}

void HistoryBlockAggregation::addToContributor(const Block& block) {
  // A site or bundle identifier met before goes straight to its entry.
  const bool hasSite = block.siteDomain && !block.siteDomain->empty();
  const std::string& raw = hasSite ? *block.siteDomain : block.bundleID;
  // A terminal agent is keyed by the agent, whatever its bundle identifier.
  const bool memoized = hasSite || !block.terminalAgent;
  for (const ContributorMemo& memo : contributorMemo_) {
    if (!memoized) break;
    if (memo.site != hasSite || memo.raw != raw) continue;
    if (hasSite) {
      growContribution(*memo.entry, memo.entry->name, block);
    } else if (block.start > memo.entry->earliestStart) {
      memo.entry->durationMs += block.durationMs;
    } else {
      std::string nameStorage;
      growContribution(*memo.entry, trimWhitespaceAndNewlines(block.appName, nameStorage), block);
    }
    return;
  }

  std::string storage;
  const std::string_view site =
      block.siteDomain ? trimWhitespaceAndNewlines(*block.siteDomain, storage) : std::string_view();
  if (!site.empty()) {
    ContributionAggregate& entry = addToContribution(browsers_, site, site, block);
    rememberAggregationEntry(contributorMemo_, ContributorMemo{true, raw, &entry});
  } else if (block.terminalAgent) {
    const std::string_view key =
        *block.terminalAgent == TerminalAgent::claudeCode ? "agent:claude_code" : "agent:codex";
    addToContribution(apps_, key, displayName(*block.terminalAgent), block);
  } else {
    std::string nameStorage;
    const std::string_view name = trimWhitespaceAndNewlines(block.appName, nameStorage);
    const std::string_view bundle = trimWhitespaceAndNewlines(block.bundleID, storage);
    if (!bundle.empty()) {
      ContributionAggregate& entry = addToContribution(apps_, bundle, name, block);
      if (!hasSite) rememberAggregationEntry(contributorMemo_, ContributorMemo{false, raw, &entry});
    } else {
      addToContribution(apps_, toLowercase(name), name, block);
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
