#include "model/work/work_transition_counts.h"

#include <algorithm>
#include <optional>

#include "base/calendar.h"
#include "base/unicode_text.h"
#include "database/days/local_day_resolver.h"
#include "database/records/block.h"
#include "database/records/terminal_agent.h"
#include "model/streams/stream_ownership.h"
#include "model/work/block_day.h"
#include "model/work/work_block_owners.h"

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

// The counts of `count` blocks in order of start: blockAt(i) gives the i-th
// block, ownerAt(i) its owner when known beforehand (else the ownership is
// asked when a pair needs it).
template <typename BlockAt, typename OwnerAt>
WorkTransitionCounts countTransitionsInOrder(std::size_t count, BlockAt&& blockAt, OwnerAt&& ownerAt,
                                             const StreamOwnershipSnapshot* ownership,
                                             std::string_view startDay, std::string_view endDay,
                                             const Calendar& calendar) {
  WorkTransitionCounter counter(startDay, endDay, ownership);
  LocalDayResolver resolver(calendar);
  for (std::size_t i = 0; i < count; ++i) {
    const Block& block = blockAt(i);
    const std::string_view day = blockDay(block, resolver);
    if (const std::optional<std::optional<std::int64_t>> owner = ownerAt(i)) {
      counter.add(block, day, *owner);
    } else {
      counter.add(block, day);
    }
  }
  return counter.finish();
}

bool transitionOrderBefore(const Block& a, const Block& b) {
  return a.start != b.start ? a.start < b.start : a.id < b.id;
}

// The counts of a list of blocks in any order; ownerOf(i) gives the owner
// of the list's i-th block when known beforehand.
template <typename OwnerOf>
WorkTransitionCounts countListedTransitions(const std::vector<Block>& blocks, OwnerOf&& ownerOf,
                                            const StreamOwnershipSnapshot* ownership,
                                            std::string_view startDay, std::string_view endDay,
                                            const Calendar& calendar) {
  const auto inOrder = [&](std::size_t i, std::size_t j) {
    return transitionOrderBefore(blocks[i], blocks[j]);
  };
  bool sorted = true;
  for (std::size_t i = 1; i < blocks.size() && sorted; ++i) sorted = !inOrder(i, i - 1);
  if (sorted) {
    return countTransitionsInOrder(
        blocks.size(), [&](std::size_t i) -> const Block& { return blocks[i]; }, ownerOf, ownership, startDay,
        endDay, calendar);
  }
  std::vector<std::size_t> order(blocks.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), inOrder);
  return countTransitionsInOrder(
      order.size(), [&](std::size_t i) -> const Block& { return blocks[order[i]]; },
      [&](std::size_t i) { return ownerOf(order[i]); }, ownership, startDay, endDay, calendar);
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
  return countListedTransitions(
      blocks, [](std::size_t) { return std::optional<std::optional<std::int64_t>>(); }, &ownership, startDay,
      endDay, calendar);
}

WorkTransitionCounts WorkTransitionCounts::count(const std::vector<Block>& blocks,
                                                 const WorkBlockOwners& owners, std::string_view startDay,
                                                 std::string_view endDay, const Calendar& calendar) {
  return countListedTransitions(
      blocks, [&](std::size_t i) { return std::optional<std::optional<std::int64_t>>(owners.of(i)); },
      nullptr, startDay, endDay, calendar);
}

WorkTransitionCounts WorkTransitionCounts::count(std::vector<const Block*> blocks,
                                                 const StreamOwnershipSnapshot& ownership,
                                                 std::string_view startDay, std::string_view endDay,
                                                 const Calendar& calendar) {
  const auto byStart = [](const Block* a, const Block* b) { return transitionOrderBefore(*a, *b); };
  if (!std::is_sorted(blocks.begin(), blocks.end(), byStart))
    std::stable_sort(blocks.begin(), blocks.end(), byStart);
  return countTransitionsInOrder(
      blocks.size(), [&](std::size_t i) -> const Block& { return *blocks[i]; },
      [](std::size_t) { return std::optional<std::optional<std::int64_t>>(); }, &ownership, startDay, endDay,
      calendar);
}

WorkTransitionCounter::WorkTransitionCounter(std::string_view startDay, std::string_view endDay,
                                             const StreamOwnershipSnapshot* ownership)
    : startDay_(startDay),
      endDay_(endDay),
      ownership_(ownership),
      dayEntry_(counts_.appSiteTransitionsByDay.end()) {}

WorkTransitionCounter::~WorkTransitionCounter() = default;

std::optional<std::int64_t> WorkTransitionCounter::ownerOf(const Block& block) const {
  if (ownership_ == nullptr || !block.thingID) return std::nullopt;
  return ownership_->owner(*block.thingID, block.start, block.end);
}

void WorkTransitionCounter::add(const Block& block, std::string_view day) {
  enterDay(day);
  addPair(block, nullptr);
}

void WorkTransitionCounter::add(const Block& block, std::string_view day, std::optional<std::int64_t> owner) {
  enterDay(day);
  addPair(block, &owner);
}

void WorkTransitionCounter::add(const Block& block, std::optional<std::int64_t> owner) {
  addPair(block, &owner);
}

void WorkTransitionCounter::enterDay(std::string_view day) {
  if (hasRunDay_ && day == runDay_) return;
  runDay_.assign(day);
  hasRunDay_ = true;
  runInRange_ = day >= startDay_ && day <= endDay_;
  dayEntry_ = counts_.appSiteTransitionsByDay.end();
}

void WorkTransitionCounter::addPair(const Block& b, const std::optional<std::int64_t>* givenOwner) {
  const Block* earlier = earlier_;
  earlier_ = &b;
  // What the previous pair learnt of this block, and what is known of the
  // earlier one.
  std::optional<std::optional<std::int64_t>> aOwner = std::move(carriedOwner_);
  carriedOwner_.reset();
  if (givenOwner != nullptr) carriedOwner_ = *givenOwner;
  std::optional<TransitionIdentity> aIdentity;
  if (carriedIdentity_) {
    aIdentity = TransitionIdentity{static_cast<TransitionIdentity::Kind>(carriedIdentity_->kind),
                                   carriedIdentity_->value};
  }
  carriedIdentity_.reset();
  if (earlier == nullptr) return;
  const Block& a = *earlier;

  if (!runInRange_) return;
  ++counts_.pairs;
  const std::int64_t gap = b.start - a.end;
  if (gap < 0) {
    ++counts_.overlapping;
    return;
  }
  if (gap > WorkTransitionCounts::kHandoffGapMs) {
    ++counts_.brokenByGap;
    return;
  }
  ++counts_.handoffs;
  if (dayEntry_ == counts_.appSiteTransitionsByDay.end()) {
    dayEntry_ = counts_.appSiteTransitionsByDay.try_emplace(runDay_, 0).first;
  }

  // The earlier identity's text lives in the other slot than the later's.
  if (!aIdentity) aIdentity = transitionIdentityOf(a, storages_[1 - laterSlot_]);
  const TransitionIdentity bIdentity = transitionIdentityOf(b, storages_[laterSlot_]);
  const bool changesAppOrSite = *aIdentity != bIdentity;
  carriedIdentity_ = Identity{static_cast<int>(bIdentity.kind), bIdentity.value};
  laterSlot_ = 1 - laterSlot_;

  enum class StreamSide { unresolved, same, switching } side = StreamSide::unresolved;
  if (!aOwner) aOwner = ownerOf(a);
  if (*aOwner) {
    const std::optional<std::int64_t> bOwner = givenOwner != nullptr ? *givenOwner : ownerOf(b);
    carriedOwner_ = bOwner;
    if (bOwner) side = **aOwner == *bOwner ? StreamSide::same : StreamSide::switching;
  }
  switch (side) {
    case StreamSide::unresolved:
      ++counts_.unresolved;
      break;
    case StreamSide::same:
      ++counts_.sameStream;
      break;
    case StreamSide::switching:
      ++counts_.streamSwitches;
      break;
  }
  if (!changesAppOrSite) {
    ++counts_.sameAppSite;
    return;
  }
  ++counts_.appSiteTransitions;
  ++dayEntry_->second;
  switch (side) {
    case StreamSide::unresolved:
      ++counts_.appSiteTransitionsUnresolved;
      break;
    case StreamSide::same:
      ++counts_.appSiteTransitionsWithinStream;
      break;
    case StreamSide::switching:
      ++counts_.appSiteTransitionsSwitchingStream;
      break;
  }
}

WorkTransitionCounts WorkTransitionCounter::finish() { return std::move(counts_); }

}  // namespace orlune
