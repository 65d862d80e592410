#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/streams/stream_summary.h"
#include "model/work/work_roster_activity.h"
#include "model/work/work_roster_snapshot.h"

namespace orlune {

// The roster's streams made ready for searching once per snapshot, so that
// a keystroke folds only its query: each stream's name and summary folded,
// and the folded texts of its items laid end to end (apart by a NUL, which
// no token holds), so that one scan of the buffer finds the items that hold
// a token. Built beside the snapshot, off the main thread; never changed
// once built.
struct WorkRosterSearchTexts {
  struct Stream {
    std::string ownText;
    std::string itemTexts;
    std::vector<std::size_t> itemEnds;  // one past each item's text

    bool operator==(const Stream&) const = default;
  };
  std::unordered_map<std::int64_t, Stream> streams;

  bool operator==(const WorkRosterSearchTexts&) const = default;

  using ActivityOf = std::function<const std::vector<WorkRosterActivity>&(const StreamSummary&)>;
  // The texts of some streams, their items as `activity` gives them (none
  // when empty).
  static WorkRosterSearchTexts of(const std::vector<StreamSummary>& streams, const ActivityOf& activity);
  // The texts of a snapshot's active and stopped streams and their items.
  static WorkRosterSearchTexts of(const WorkRosterSnapshot& snapshot);
  // A stream's own name and summary, folded.
  static std::string ownText(const StreamSummary& stream);
};

}  // namespace orlune
