#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/streams/stream_summary.h"
#include "model/work/work_roster_search_texts.h"
#include "ui/work/work_roster_search.h"

namespace orlune {

// The roster's search over texts folded once per snapshot (see
// WorkRosterSearchTexts), so that a keystroke folds only its query.
class WorkRosterSearchIndex {
 public:
  WorkRosterSearchIndex() = default;
  explicit WorkRosterSearchIndex(std::shared_ptr<const WorkRosterSearchTexts> texts);
  // Folds the streams' texts itself.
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
  const WorkRosterSearchTexts::Stream* find(std::int64_t streamID) const;

  std::shared_ptr<const WorkRosterSearchTexts> texts_;
};

}  // namespace orlune
