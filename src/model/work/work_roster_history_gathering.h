#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/work/work_history_rows.h"
#include "model/work/work_roster_history.h"

namespace orlune {

class Calendar;
class StreamOwnershipSnapshot;

// The whole-history figures of WorkRosterHistory::build gathered block by
// block as the blocks are read, in any order and in any number of parts
// gathered apart (each block in one part), then finished together: the
// result is that of the blocks walked in order of start, then end, then id
// (as the store reads them), without the blocks ever being held. Each
// thing's latest icon is that of its latest-starting block (the first in
// that order on equal starts), each item's texts are ordered by where they
// first appear in it.
class WorkRosterHistoryGathering {
 public:
  // denseThingIdLimit: thing ids up to it are looked up through tables
  // indexed by id, others through hash maps (any id is taken).
  WorkRosterHistoryGathering(const StreamOwnershipSnapshot& ownership, const Calendar& calendar,
                             std::optional<std::int64_t> denseThingIdLimit);
  ~WorkRosterHistoryGathering();
  WorkRosterHistoryGathering(WorkRosterHistoryGathering&&) noexcept;
  WorkRosterHistoryGathering& operator=(WorkRosterHistoryGathering&&) noexcept;

  // One block, its texts viewed where they lie: they are copied only when
  // kept.
  void add(const WorkHistoryRows::Values& block);

  // The things whose activity the parts' history lists, ascending: those
  // whose labels finish reads.
  static std::vector<std::int64_t> activityThings(const std::vector<WorkRosterHistoryGathering>& parts);
  // The history of the parts' blocks. The things are shared out over up to
  // one thread per part once they are many (about `thingsPerShare` each),
  // every thread finishing its things' icons and activity.
  static constexpr std::size_t kThingsPerShare = 10'000;
  static WorkRosterHistory finish(std::vector<WorkRosterHistoryGathering> parts,
                                  const std::map<std::int64_t, std::string>& labels, WorkRosterHistoryKey key,
                                  std::size_t thingsPerShare = kThingsPerShare);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace orlune
