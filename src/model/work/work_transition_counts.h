#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

class Calendar;
class StreamOwnershipSnapshot;
class WorkBlockOwners;
struct Block;

// How the user moved from one recorded block to the next in a period: pairs
// of consecutive blocks (in start order) whose later block lies in the
// period, split into handoffs (the later block starts 0–2000 ms after the
// earlier ends), pairs broken by a longer gap and overlapping pairs; and for
// handoffs, whether the application or website changed and whether the two
// blocks belong to one stream.
//
// Invariants: pairs = handoffs + brokenByGap + overlapping;
// handoffs = sameAppSite + appSiteTransitions = streamSwitches + sameStream +
// unresolved; appSiteTransitions = the three appSiteTransitions… splits; the
// per-day values add up to appSiteTransitions, and a day has a key exactly
// when a handoff was counted on it (0 when none changed app or site).
struct WorkTransitionCounts {
  int pairs = 0;
  int handoffs = 0;
  int brokenByGap = 0;
  int overlapping = 0;
  int appSiteTransitions = 0;
  int sameAppSite = 0;
  int streamSwitches = 0;
  int sameStream = 0;
  int unresolved = 0;  // either block without a thing or an owner
  int appSiteTransitionsSwitchingStream = 0;
  int appSiteTransitionsWithinStream = 0;
  int appSiteTransitionsUnresolved = 0;
  std::map<std::string, int> appSiteTransitionsByDay;  // day of the later block

  bool operator==(const WorkTransitionCounts&) const = default;

  static constexpr std::int64_t kHandoffGapMs = 2000;

  // The counts of the blocks (any order, any days), paired in order of start
  // then id. A pair's day is the later block's stored day, else the local day
  // of its start in the calendar. Pure; never fails.
  static WorkTransitionCounts count(const std::vector<Block>& blocks,
                                    const StreamOwnershipSnapshot& ownership, std::string_view startDay,
                                    std::string_view endDay, const Calendar& calendar);
  // The same with the blocks' owners looked up beforehand.
  static WorkTransitionCounts count(const std::vector<Block>& blocks, const WorkBlockOwners& owners,
                                    std::string_view startDay, std::string_view endDay,
                                    const Calendar& calendar);
  // The same over blocks given by address.
  static WorkTransitionCounts count(std::vector<const Block*> blocks,
                                    const StreamOwnershipSnapshot& ownership, std::string_view startDay,
                                    std::string_view endDay, const Calendar& calendar);

  // The identity a switch is counted between: "site:" and the trimmed site
  // domain, else "agent:" and the terminal agent, else "app:" and the bundle
  // identifier as stored (an empty one gives "app:").
  static std::string appSiteKey(const Block& block);
};

// The counts of `count` fed one block at a time in order of start then id,
// for walks that build other figures from the same blocks.
class WorkTransitionCounter {
 public:
  // ownership: asked for the owners not given to add (may be null when
  // every block comes with its owner).
  WorkTransitionCounter(std::string_view startDay, std::string_view endDay,
                        const StreamOwnershipSnapshot* ownership);
  ~WorkTransitionCounter();
  WorkTransitionCounter(const WorkTransitionCounter&) = delete;
  WorkTransitionCounter& operator=(const WorkTransitionCounter&) = delete;

  // The next block, with its day (stored, else local), and its owner when
  // known. The block must outlive the next call.
  void add(const Block& block, std::string_view day);
  void add(const Block& block, std::string_view day, std::optional<std::int64_t> owner);
  // The same for walks that know where the days of their blocks change:
  // the day of the blocks added next, until the next call (a call for the
  // day of the last is a no-op), then the blocks with their owner only.
  void enterDay(std::string_view day);
  void add(const Block& block, std::optional<std::int64_t> owner);
  // Once, after the last block.
  WorkTransitionCounts finish();

 private:
  // An app/site identity: its kind and its value.
  struct Identity {
    int kind = 0;
    std::string_view value;
  };
  void addPair(const Block& block, const std::optional<std::int64_t>* givenOwner);
  std::optional<std::int64_t> ownerOf(const Block& block) const;

  std::string startDay_;
  std::string endDay_;
  const StreamOwnershipSnapshot* ownership_ = nullptr;
  WorkTransitionCounts counts_;
  // The day of the last pair: runs of pairs of one day test the bounds and
  // find the day's entry (once a handoff needs it) once.
  std::string runDay_;
  bool hasRunDay_ = false;
  bool runInRange_ = false;
  std::map<std::string, int>::iterator dayEntry_;  // the run day's, when found
  const Block* earlier_ = nullptr;
  // What the last pair learnt of its later block, the next pair's earlier.
  std::optional<std::optional<std::int64_t>> carriedOwner_;
  std::optional<Identity> carriedIdentity_;
  std::string storages_[2];
  int laterSlot_ = 0;
};

}  // namespace orlune
