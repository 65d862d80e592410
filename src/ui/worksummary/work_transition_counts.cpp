#include "ui/worksummary/work_transition_counts.h"

#include <algorithm>
#include <optional>

#include "base/calendar.h"
#include "base/unicode_text.h"
#include "database/days/local_day_resolver.h"
#include "database/records/block.h"
#include "database/records/terminal_agent.h"
#include "model/streams/stream_ownership.h"

namespace orlune {

namespace {

// The app/site key without building its text: its kind and its value.
struct TransitionIdentity {
  enum class Kind { site, agent, app };
  Kind kind = Kind::app;
  std::string_view value;
  bool operator==(const TransitionIdentity&) const = default;
};

TransitionIdentity transitionIdentityOf(const Block& block, std::string& storage) {
  if (block.siteDomain) {
    const std::string_view site = trimWhitespaceAndNewlines(*block.siteDomain, storage);
    if (!site.empty()) return {TransitionIdentity::Kind::site, site};
  }
  if (block.terminalAgent) return {TransitionIdentity::Kind::agent, rawValue(*block.terminalAgent)};
  return {TransitionIdentity::Kind::app, block.bundleID};
}

}  // namespace

std::string WorkTransitionCounts::appSiteKey(const Block& block) {
  std::string storage;
  const TransitionIdentity identity = transitionIdentityOf(block, storage);
  switch (identity.kind) {
    case TransitionIdentity::Kind::site:
      return "site:" + std::string(identity.value);
    case TransitionIdentity::Kind::agent:
      return "agent:" + std::string(identity.value);
    case TransitionIdentity::Kind::app:
      break;
  }
  return "app:" + std::string(identity.value);
}

WorkTransitionCounts WorkTransitionCounts::count(const std::vector<Block>& blocks,
                                                 const StreamOwnershipSnapshot& ownership,
                                                 std::string_view startDay, std::string_view endDay,
                                                 const Calendar& calendar) {
  std::vector<const Block*> refs;
  refs.reserve(blocks.size());
  for (const Block& block : blocks) refs.push_back(&block);
  return count(std::move(refs), ownership, startDay, endDay, calendar);
}

WorkTransitionCounts WorkTransitionCounts::count(std::vector<const Block*> blocks,
                                                 const StreamOwnershipSnapshot& ownership,
                                                 std::string_view startDay, std::string_view endDay,
                                                 const Calendar& calendar) {
  WorkTransitionCounts counts;
  const auto byStart = [](const Block* a, const Block* b) {
    return a->start != b->start ? a->start < b->start : a->id < b->id;
  };
  if (!std::is_sorted(blocks.begin(), blocks.end(), byStart))
    std::stable_sort(blocks.begin(), blocks.end(), byStart);
  if (blocks.size() < 2) return counts;

  LocalDayResolver resolver(calendar);
  const auto ownerOf = [&](const Block& block) -> std::optional<std::int64_t> {
    if (!block.thingID) return std::nullopt;
    return ownership.owner(*block.thingID, block.start, block.end);
  };
  // The later block of one pair is the earlier block of the next: its owner
  // is kept once looked up.
  std::optional<std::optional<std::int64_t>> carriedOwner;
  std::string computedDay;
  // The later block's identity is the next pair's earlier one.
  std::string storages[2];
  int laterSlot = 0;
  std::optional<TransitionIdentity> carriedIdentity;
  // The day entry of the last handoff: runs of one day skip the lookup.
  std::map<std::string, int>::iterator dayEntry = counts.appSiteTransitionsByDay.end();
  for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
    const Block& a = *blocks[i];
    const Block& b = *blocks[i + 1];
    std::optional<std::optional<std::int64_t>> aOwner = std::move(carriedOwner);
    carriedOwner.reset();
    std::optional<TransitionIdentity> aIdentity = carriedIdentity;
    carriedIdentity.reset();

    std::string_view day;
    if (b.day) {
      day = *b.day;
    } else {
      computedDay = resolver.dayKey(b.start);
      day = computedDay;
    }
    if (day < startDay || day > endDay) continue;
    ++counts.pairs;
    const std::int64_t gap = b.start - a.end;
    if (gap < 0) {
      ++counts.overlapping;
      continue;
    }
    if (gap > kHandoffGapMs) {
      ++counts.brokenByGap;
      continue;
    }
    ++counts.handoffs;
    if (dayEntry == counts.appSiteTransitionsByDay.end() || dayEntry->first != day) {
      dayEntry = counts.appSiteTransitionsByDay.try_emplace(std::string(day), 0).first;
    }

    // The earlier identity's text lives in the other slot than the later's.
    if (!aIdentity) aIdentity = transitionIdentityOf(a, storages[1 - laterSlot]);
    const TransitionIdentity bIdentity = transitionIdentityOf(b, storages[laterSlot]);
    const bool changesAppOrSite = *aIdentity != bIdentity;
    carriedIdentity = bIdentity;
    laterSlot = 1 - laterSlot;

    enum class StreamSide { unresolved, same, switching } side = StreamSide::unresolved;
    if (!aOwner) aOwner = ownerOf(a);
    if (*aOwner) {
      const std::optional<std::int64_t> bOwner = ownerOf(b);
      carriedOwner = bOwner;
      if (bOwner) side = **aOwner == *bOwner ? StreamSide::same : StreamSide::switching;
    }
    switch (side) {
      case StreamSide::unresolved:
        ++counts.unresolved;
        break;
      case StreamSide::same:
        ++counts.sameStream;
        break;
      case StreamSide::switching:
        ++counts.streamSwitches;
        break;
    }
    if (!changesAppOrSite) {
      ++counts.sameAppSite;
      continue;
    }
    ++counts.appSiteTransitions;
    ++dayEntry->second;
    switch (side) {
      case StreamSide::unresolved:
        ++counts.appSiteTransitionsUnresolved;
        break;
      case StreamSide::same:
        ++counts.appSiteTransitionsWithinStream;
        break;
      case StreamSide::switching:
        ++counts.appSiteTransitionsSwitchingStream;
        break;
    }
  }
  return counts;
}

}  // namespace orlune
