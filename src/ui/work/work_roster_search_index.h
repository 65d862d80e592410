#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/streams/stream_summary.h"
#include "ui/work/work_roster_search.h"

namespace orlune {

// The roster's streams made ready for searching once per snapshot, so that
// a keystroke folds only its query: each stream's name and summary folded,
// and the folded texts of its items laid end to end (apart by a NUL, which
// no token holds), so that one scan of the buffer finds the items that hold
// a token.
class WorkRosterSearchIndex {
 public:
  WorkRosterSearchIndex() = default;
  WorkRosterSearchIndex(const std::vector<StreamSummary>& streams, const WorkRosterActivityOf& activity);

  // Whether the stream's own name or summary holds every token. Streams
  // the index was not made with are folded on the spot.
  bool ownTextMatches(const StreamSummary& stream, const std::vector<std::string>& tokens) const;
  // WorkRosterActivityMatch::find over the stream's items, which must be
  // those the index was made with (other items are searched one by one).
  std::optional<WorkRosterActivityMatch> activityMatch(const StreamSummary& stream,
                                                       const std::vector<WorkRosterActivity>& items,
                                                       const std::vector<std::string>& tokens) const;

 private:
  struct Entry {
    std::string ownText;
    std::string itemTexts;
    std::vector<std::size_t> itemEnds;  // one past each item's text
  };
  std::unordered_map<std::int64_t, Entry> entries_;
};

}  // namespace orlune
