#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/work/stream_card_facts.h"
#include "model/work/work_roster_activity.h"
#include "model/work/work_transition_counts.h"

namespace orlune {

class Calendar;
class StreamOwnershipSnapshot;
struct Block;

// The card facts, roster activity and transition counts of one list of
// blocks, equal to those of StreamCardFacts::byStream,
// WorkRosterActivity::byStream and WorkTransitionCounts::count, built from
// one walk over the blocks that looks up each block's owner once: the three
// builders follow the walk on threads of their own, a little behind it, so
// that over a long history they take about as long as the slowest of them.
struct WorkRosterBlockFigures {
  std::map<std::int64_t, StreamCardFacts> facts;
  std::map<std::int64_t, std::vector<WorkRosterActivity>> activity;
  WorkTransitionCounts transitions;

  bool operator==(const WorkRosterBlockFigures&) const = default;

  // Whether the transitions are counted: a reader of the facts and the
  // activity alone leaves them empty and spares their walk.
  enum class Transitions { counted, notCounted };

  // Pure; never fails.
  static WorkRosterBlockFigures build(const std::vector<Block>& blocks,
                                      const StreamOwnershipSnapshot& ownership,
                                      const std::map<std::int64_t, std::string>& labels,
                                      std::string_view startDay, std::string_view endDay,
                                      const Calendar& calendar,
                                      Transitions transitions = Transitions::counted);
};

}  // namespace orlune
