#include "ui/worksummary/work_roster_block_figures.h"

#include <algorithm>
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
#include "ui/worksummary/stream_thing_index.h"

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

// What the first walk learns of one block for the three builders: its
// owner and pair (none for a block without an owner) and the number of its
// run of blocks of one day.
struct RosterBlockOwner {
  static constexpr std::uint32_t kUnowned = 0xFFFFFFFF;
  std::int64_t stream = 0;
  std::uint32_t pair = kUnowned;
  std::uint32_t dayRun = 0;
  bool owned() const { return pair != kUnowned; }
};

}  // namespace

WorkRosterBlockFigures WorkRosterBlockFigures::build(const std::vector<Block>& blocks,
                                                     const StreamOwnershipSnapshot& ownership,
                                                     const std::map<std::int64_t, std::string>& labels,
                                                     std::string_view startDay, std::string_view endDay,
                                                     const Calendar& calendar) {
  // One walk looks up each block's owner and pair and where its day
  // changes; the transitions pair blocks in order of start then id: blocks
  // nearly always come so, and are otherwise counted on their own.
  std::vector<RosterBlockOwner> owners(blocks.size());
  std::vector<std::string_view> runDays;  // by run number
  std::deque<std::string> computedDays;   // days not stored with their block
  bool inOrder = true;
  {
    RosterBlockPairs pairs(ownership, blocks.size());
    LocalDayResolver resolver(calendar);
    std::string computedDay;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const Block& block = blocks[i];
      RosterBlockOwner& owner = owners[i];
      if (const std::optional<RosterBlockPairs::Owned> owned = pairs.of(block)) {
        owner.stream = owned->stream;
        owner.pair = static_cast<std::uint32_t>(owned->pair);
      }
      std::string_view day;
      if (block.day) {
        day = *block.day;
      } else {
        computedDay = resolver.dayKey(block.start);
        day = computedDay;
      }
      if (runDays.empty() || day != runDays.back()) {
        runDays.push_back(block.day ? day : std::string_view(computedDays.emplace_back(day)));
      }
      owner.dayRun = static_cast<std::uint32_t>(runDays.size() - 1);
      if (inOrder && i > 0) {
        const Block& previous = blocks[i - 1];
        inOrder = previous.start != block.start ? previous.start < block.start : previous.id <= block.id;
      }
    }
  }

  // The three builders then read the blocks apart, each on a thread of its
  // own (they share nothing they write): over a long history each walk is
  // long, and together they take as long as the longest.
  WorkRosterBlockFigures figures;
  std::exception_ptr factsError;
  std::exception_ptr activityError;
  {
    const std::jthread factsBuilder([&] {
      try {
        // The builders are given the pair numbers, and keep no index of
        // their own.
        StreamCardFactsBuilder facts(startDay, endDay, std::nullopt);
        std::uint32_t dayRun = RosterBlockOwner::kUnowned;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
          const RosterBlockOwner& owner = owners[i];
          if (!owner.owned()) continue;
          if (owner.dayRun != dayRun) {
            dayRun = owner.dayRun;
            facts.enterDay(runDays[dayRun]);
          }
          facts.add(blocks[i], owner.stream, owner.pair);
        }
        figures.facts = facts.finish();
      } catch (...) {
        factsError = std::current_exception();
      }
    });
    const std::jthread activityBuilder([&] {
      try {
        WorkRosterActivityBuilder activity(std::nullopt);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
          if (owners[i].owned()) activity.add(blocks[i], owners[i].stream, owners[i].pair);
        }
        figures.activity = activity.finish(labels);
      } catch (...) {
        activityError = std::current_exception();
      }
    });
    if (inOrder) {
      WorkTransitionCounter transitions(startDay, endDay, nullptr);
      std::uint32_t dayRun = RosterBlockOwner::kUnowned;
      for (std::size_t i = 0; i < blocks.size(); ++i) {
        const RosterBlockOwner& owner = owners[i];
        if (owner.dayRun != dayRun) {
          dayRun = owner.dayRun;
          transitions.enterDay(runDays[dayRun]);
        }
        transitions.add(blocks[i], owner.owned() ? std::optional<std::int64_t>(owner.stream) : std::nullopt);
      }
      figures.transitions = transitions.finish();
    } else {
      figures.transitions = WorkTransitionCounts::count(blocks, ownership, startDay, endDay, calendar);
    }
  }
  if (factsError) std::rethrow_exception(factsError);
  if (activityError) std::rethrow_exception(activityError);
  return figures;
}

}  // namespace orlune
