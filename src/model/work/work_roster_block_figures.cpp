#include "model/work/work_roster_block_figures.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "base/calendar.h"
#include "database/days/local_day_resolver.h"
#include "database/records/block.h"
#include "model/streams/stream_ownership.h"
#include "model/work/block_day.h"
#include "model/work/stream_thing_index.h"

namespace orlune {

namespace {

// Each block's owner and the number of its (stream, thing) pair, for the
// builders to share. A thing one stream owns outright (the usual case) is
// asked of the ownership once and numbered once: its later blocks cost one
// look into a table by thing id, when thing ids are small enough for one
// (the table grows with the largest id met).
class RosterBlockPairs {
 public:
  struct Owned {
    std::int64_t stream = 0;
    std::size_t pair = 0;
  };

  RosterBlockPairs(const StreamOwnershipSnapshot& ownership, std::size_t blockCount)
      : ownership_(ownership), pairs_(std::nullopt), tableLimit_(denseThingIdTableSize(blockCount)) {}

  std::optional<Owned> of(const Block& block) {
    if (!block.thingID) return std::nullopt;
    const std::int64_t thing = *block.thingID;
    Thing* known = nullptr;
    if (thing >= 0 && static_cast<std::size_t>(thing) < tableLimit_) {
      const auto at = static_cast<std::size_t>(thing);
      if (at >= things_.size()) things_.resize(std::min(tableLimit_, std::max(at + 1, 2 * things_.size())));
      known = &things_[at];
      if (known->state == Thing::State::unasked) {
        known->state = Thing::State::shared;
        if (const std::optional<std::int64_t> sole = ownership_.soleStream(thing)) {
          known->state = Thing::State::sole;
          known->stream = *sole;
          known->pair = static_cast<std::uint32_t>(pairs_.find(*sole, thing).first);
        }
      }
      if (known->state == Thing::State::sole) return Owned{known->stream, known->pair};
    }
    const std::optional<std::int64_t> owner = ownership_.owner(thing, block.start, block.end);
    if (!owner) return std::nullopt;
    // A thing several streams own remembers the pair of its last owner.
    if (known != nullptr && known->hasPair && known->stream == *owner) return Owned{*owner, known->pair};
    const std::size_t pair = pairs_.find(*owner, thing).first;
    if (known != nullptr) {
      known->hasPair = true;
      known->stream = *owner;
      known->pair = static_cast<std::uint32_t>(pair);
    }
    return Owned{*owner, pair};
  }

 private:
  struct Thing {
    enum class State : std::uint8_t { unasked, sole, shared };
    std::int64_t stream = 0;  // the sole owner, else the last one
    std::uint32_t pair = 0;
    State state = State::unasked;
    bool hasPair = false;  // of a shared thing
  };
  const StreamOwnershipSnapshot& ownership_;
  StreamThingIndex pairs_;
  std::size_t tableLimit_ = 0;
  std::vector<Thing> things_;  // by thing id
};

// What the first walk learns of one block for the builders that follow it:
// its owner and pair (none for a block without an owner) and the number of
// its run of blocks of one day.
struct RosterBlockOwner {
  static constexpr std::uint32_t kUnowned = 0xFFFFFFFF;
  std::int64_t stream = 0;
  std::uint32_t pair = kUnowned;
  std::uint32_t dayRun = 0;
  bool owned() const { return pair != kUnowned; }
};

// How far the first walk has come, for the builders that follow it on
// threads of their own: each waits for the blocks the walk has not reached.
class RosterWalkProgress {
 public:
  static constexpr std::size_t kAbandoned = SIZE_MAX;
  static constexpr std::size_t kStep = 1024;  // blocks walked between two reports

  // The blocks before `count` are walked (kAbandoned: the walk stopped).
  void report(std::size_t count) {
    walked_.store(count, std::memory_order_release);
    walked_.notify_all();
  }
  // How many blocks are walked once the block at `index` is; kAbandoned
  // when the walk stopped first.
  std::size_t waitFor(std::size_t index) const {
    std::size_t walked = walked_.load(std::memory_order_acquire);
    while (walked <= index) {
      walked_.wait(walked, std::memory_order_acquire);
      walked = walked_.load(std::memory_order_acquire);
    }
    return walked;
  }

 private:
  std::atomic<std::size_t> walked_{0};
};

}  // namespace

WorkRosterBlockFigures WorkRosterBlockFigures::build(const std::vector<Block>& blocks,
                                                     const StreamOwnershipSnapshot& ownership,
                                                     const std::map<std::int64_t, std::string>& labels,
                                                     std::string_view startDay, std::string_view endDay,
                                                     const Calendar& calendar, Transitions counted) {
  // One walk looks up each block's owner and pair and where its day
  // changes; the card facts, the activity and the transitions follow it on
  // threads of their own, a little behind, reading the blocks while they
  // are still in the cache. They share nothing they write.
  std::vector<RosterBlockOwner> owners(blocks.size());
  std::vector<std::string_view> runDays;  // by run number; never reallocated
  runDays.reserve(blocks.size());
  const std::string_view* const runDayAt = runDays.data();
  std::deque<std::string> computedDays;  // days not stored with their block
  RosterWalkProgress progress;

  WorkRosterBlockFigures figures;
  // The card facts and the activity are each built in parts that hold
  // streams apart (a stream's part is its id modulo the number of parts),
  // each part following the walk on a thread of its own.
  constexpr std::size_t kParts = 2;
  const auto partOf = [](std::int64_t stream) { return static_cast<std::uint64_t>(stream) % kParts; };
  std::map<std::int64_t, StreamCardFacts> factsParts[kParts];
  std::map<std::int64_t, std::vector<WorkRosterActivity>> activityParts[kParts];
  std::exception_ptr builderErrors[2 * kParts];
  std::exception_ptr transitionsError;
  // Blocks nearly always come in the transitions' order of start then id;
  // otherwise the transitions are counted on their own once the walk has
  // found they do not.
  std::atomic<bool> inOrder = true;
  const bool countsTransitions = counted == Transitions::counted;
  {
    // The threads wait for the walk until they end: whatever stops it (also
    // a thread that cannot be started) tells them before they are joined.
    std::vector<std::jthread> builders;
    builders.reserve(2 * kParts + 1);
    try {
      for (std::size_t part = 0; part < kParts; ++part) {
        builders.emplace_back([&, part] {
          try {
            // The builders are given the pair numbers, and keep no index of
            // their own.
            StreamCardFactsBuilder facts(startDay, endDay, std::nullopt);
            std::uint32_t dayRun = RosterBlockOwner::kUnowned;
            std::size_t walked = 0;
            for (std::size_t i = 0; i < blocks.size(); ++i) {
              if (i >= walked && (walked = progress.waitFor(i)) == RosterWalkProgress::kAbandoned) return;
              const RosterBlockOwner& owner = owners[i];
              if (!owner.owned() || partOf(owner.stream) != part) continue;
              if (owner.dayRun != dayRun) {
                dayRun = owner.dayRun;
                facts.enterDay(runDayAt[dayRun]);
              }
              facts.add(blocks[i], owner.stream, owner.pair);
            }
            factsParts[part] = facts.finish();
          } catch (...) {
            builderErrors[2 * part] = std::current_exception();
          }
        });
        builders.emplace_back([&, part] {
          try {
            WorkRosterActivityBuilder activity(std::nullopt);
            std::size_t walked = 0;
            for (std::size_t i = 0; i < blocks.size(); ++i) {
              if (i >= walked && (walked = progress.waitFor(i)) == RosterWalkProgress::kAbandoned) return;
              const RosterBlockOwner& owner = owners[i];
              if (owner.owned() && partOf(owner.stream) == part)
                activity.add(blocks[i], owner.stream, owner.pair);
            }
            activityParts[part] = activity.finish(labels);
          } catch (...) {
            builderErrors[2 * part + 1] = std::current_exception();
          }
        });
      }

      if (countsTransitions)
        builders.emplace_back([&] {
          try {
            WorkTransitionCounter transitions(startDay, endDay, nullptr);
            std::uint32_t dayRun = RosterBlockOwner::kUnowned;
            std::size_t walked = 0;
            for (std::size_t i = 0; i < blocks.size(); ++i) {
              if (i >= walked && (walked = progress.waitFor(i)) == RosterWalkProgress::kAbandoned) return;
              if (!inOrder.load(std::memory_order_relaxed)) return;
              const RosterBlockOwner& owner = owners[i];
              if (owner.dayRun != dayRun) {
                dayRun = owner.dayRun;
                transitions.enterDay(runDayAt[dayRun]);
              }
              transitions.add(blocks[i],
                              owner.owned() ? std::optional<std::int64_t>(owner.stream) : std::nullopt);
            }
            figures.transitions = transitions.finish();
          } catch (...) {
            transitionsError = std::current_exception();
          }
        });

      RosterBlockPairs pairs(ownership, blocks.size());
      LocalDayResolver resolver(calendar);
      for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        RosterBlockOwner& owner = owners[i];
        if (const std::optional<RosterBlockPairs::Owned> owned = pairs.of(block)) {
          owner.stream = owned->stream;
          owner.pair = static_cast<std::uint32_t>(owned->pair);
        }
        const std::string_view day = blockDay(block, resolver);
        if (runDays.empty() || day != runDays.back()) {
          runDays.push_back(block.day ? day : std::string_view(computedDays.emplace_back(day)));
        }
        owner.dayRun = static_cast<std::uint32_t>(runDays.size() - 1);
        if (countsTransitions && i > 0 && inOrder.load(std::memory_order_relaxed)) {
          const Block& previous = blocks[i - 1];
          if (previous.start != block.start ? previous.start > block.start : previous.id > block.id) {
            inOrder.store(false, std::memory_order_relaxed);
          }
        }
        if ((i + 1) % RosterWalkProgress::kStep == 0) progress.report(i + 1);
      }
      progress.report(blocks.size());
    } catch (...) {
      progress.report(RosterWalkProgress::kAbandoned);
      throw;
    }
    if (countsTransitions && !inOrder)
      figures.transitions = WorkTransitionCounts::count(blocks, ownership, startDay, endDay, calendar);
  }
  if (transitionsError) std::rethrow_exception(transitionsError);
  for (const std::exception_ptr& error : builderErrors) {
    if (error) std::rethrow_exception(error);
  }
  // The parts hold different streams.
  for (std::size_t part = 0; part < kParts; ++part) {
    figures.facts.merge(factsParts[part]);
    figures.activity.merge(activityParts[part]);
  }
  return figures;
}

}  // namespace orlune
