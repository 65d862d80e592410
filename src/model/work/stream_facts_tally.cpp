#include "model/work/stream_facts_tally.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "database/records/block.h"
#include "database/records/terminal_agent.h"
#include "model/day/canonical_work_type_name.h"

namespace orlune {

std::uint32_t StreamFactsTexts::numberOf(Numbers& numbers, std::string_view key) {
  if (const auto found = numbers.find(key); found != numbers.end()) return found->second;
  const auto number = static_cast<std::uint32_t>(numbers.size());
  numbers.emplace(std::string(key), number);
  return number;
}

std::uint32_t StreamFactsTexts::activityOf(const Block& block) {
  const std::string& raw = block.workType ? *block.workType : block.activityType;
  if (lastActivity_ != kNone && raw == lastActivityRaw_) return lastActivity_;
  std::uint32_t number = 0;
  if (const auto found = activityByRaw_.find(raw); found != activityByRaw_.end()) {
    number = found->second;
  } else {
    const std::string label = canonicalWorkTypeName(raw);
    number = numberOf(activityByLabel_, label);
    if (number == activityLabels_.size()) activityLabels_.push_back(label);
    activityByRaw_.emplace(raw, number);
  }
  lastActivityRaw_ = raw;
  lastActivity_ = number;
  return number;
}

StreamFactsTexts::Contributor StreamFactsTexts::contributorOf(const Block& block) {
  if (block.siteDomain && !block.siteDomain->empty()) {
    if (!hasLastSite_ || *block.siteDomain != lastSiteRaw_) {
      auto found = siteByRaw_.find(*block.siteDomain);
      if (found == siteByRaw_.end()) {
        std::string storage;
        const std::string_view site = trimWhitespaceAndNewlines(*block.siteDomain, storage);
        found =
            siteByRaw_.emplace(*block.siteDomain, site.empty() ? kNone : numberOf(siteByKey_, site)).first;
      }
      lastSiteRaw_ = *block.siteDomain;
      lastSite_ = found->second;
      hasLastSite_ = true;
    }
    if (lastSite_ != kNone) return {true, lastSite_};
  }
  if (block.terminalAgent) {
    return {false, numberOf(appByKey_, *block.terminalAgent == TerminalAgent::claudeCode ? "agent:claude_code"
                                                                                         : "agent:codex")};
  }
  if (!hasLastBundle_ || block.bundleID != lastBundleRaw_) {
    auto found = appByBundle_.find(block.bundleID);
    if (found == appByBundle_.end()) {
      std::string storage;
      const std::string_view bundle = trimWhitespaceAndNewlines(block.bundleID, storage);
      found =
          appByBundle_.emplace(block.bundleID, bundle.empty() ? kNone : numberOf(appByKey_, bundle)).first;
    }
    lastBundleRaw_ = block.bundleID;
    lastBundle_ = found->second;
    hasLastBundle_ = true;
  }
  if (lastBundle_ != kNone) return {false, lastBundle_};
  std::string storage;
  return {false, numberOf(appByKey_, toLowercase(trimWhitespaceAndNewlines(block.appName, storage)))};
}

std::uint32_t StreamFactsTexts::activityOf(const Block& block, ItemMemo& memo) {
  const std::string& raw = block.workType ? *block.workType : block.activityType;
  if (memo.activity != kNone && raw == memo.activityRaw) return memo.activity;
  memo.activity = activityOf(block);
  memo.activityRaw = raw;
  return memo.activity;
}

StreamFactsTexts::Contributor StreamFactsTexts::contributorOf(const Block& block, ItemMemo& memo) {
  const bool hasSite = block.siteDomain && !block.siteDomain->empty();
  // Agents are keyed apart from their bundle identifier, and are not kept.
  if (!hasSite && block.terminalAgent) return contributorOf(block);
  const std::string& raw = hasSite ? *block.siteDomain : block.bundleID;
  if (memo.hasContributor && memo.contributorSite == hasSite && raw == memo.contributorRaw) {
    return memo.contributor;
  }
  const Contributor contributor = contributorOf(block);
  // Kept only when the raw text alone chose the contributor: a site that
  // trims to nothing, or a bundle identifier that does, leave it to others.
  const bool fromRaw = hasSite ? contributor.site : lastBundle_ != kNone;
  memo.hasContributor = fromRaw;
  if (fromRaw) {
    memo.contributorSite = hasSite;
    memo.contributorRaw = raw;
    memo.contributor = contributor;
  }
  return contributor;
}

void StreamFactsTally::NumberSet::insert(std::uint32_t number) {
  if (number == last_) return;
  last_ = number;
  if (index_) {
    index_->insert(number);
    return;
  }
  if (std::find(list_.begin(), list_.end(), number) != list_.end()) return;
  list_.push_back(number);
  if (list_.size() > 32) index_.emplace(list_.begin(), list_.end());
}

void StreamFactsTally::add(const Block& block, StreamFactsTexts& texts) {
  const std::uint32_t activity = texts.activityOf(block);
  add(block, activity, texts.contributorOf(block));
}

void StreamFactsTally::add(const Block& block, std::uint32_t activity,
                           StreamFactsTexts::Contributor contributor) {
  totalMs_ += block.durationMs;
  if (lastActivity_ >= activities_.size() || activities_[lastActivity_].number != activity) {
    const auto found = std::find_if(activities_.begin(), activities_.end(),
                                    [&](const Activity& a) { return a.number == activity; });
    if (found == activities_.end()) {
      activities_.push_back(Activity{activity, 0, block.start});
      lastActivity_ = activities_.size() - 1;
    } else {
      lastActivity_ = static_cast<std::size_t>(found - activities_.begin());
    }
  }
  Activity& entry = activities_[lastActivity_];
  entry.durationMs += block.durationMs;
  entry.earliestStart = std::min(entry.earliestStart, block.start);
  (contributor.site ? sites_ : apps_).insert(contributor.number);
}

std::vector<HistoryActivityShare> StreamFactsTally::activityShares(const StreamFactsTexts& texts) const {
  HistoryBlockAggregation::TextMap<HistoryBlockAggregation::ActivityAggregate> byLabel;
  for (const Activity& activity : activities_) {
    byLabel.emplace(texts.activityLabel(activity.number),
                    HistoryBlockAggregation::ActivityAggregate{activity.durationMs, activity.earliestStart});
  }
  return HistoryBlockAggregation::activityShares(byLabel, totalMs_);
}

}  // namespace orlune
