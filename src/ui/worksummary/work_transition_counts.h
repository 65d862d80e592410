#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

class Calendar;
class StreamOwnershipSnapshot;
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
  // The same over blocks given by address.
  static WorkTransitionCounts count(std::vector<const Block*> blocks,
                                    const StreamOwnershipSnapshot& ownership, std::string_view startDay,
                                    std::string_view endDay, const Calendar& calendar);

  // The identity a switch is counted between: "site:" and the trimmed site
  // domain, else "agent:" and the terminal agent, else "app:" and the bundle
  // identifier as stored (an empty one gives "app:").
  static std::string appSiteKey(const Block& block);
};

}  // namespace orlune
