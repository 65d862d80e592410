#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "model/streams/stream_summary.h"
#include "model/work/work_roster_activity.h"
#include "ui/worksummary/work_roster_sort.h"

namespace orlune {

// What matched inside one stream's items: how many, their time together and
// the label of the top one (longest, then first label in byte order, then
// first in item order).
struct WorkRosterActivityMatch {
  std::int64_t itemCount = 0;
  std::int64_t durationMs = 0;
  std::string leadingLabel;

  bool operator==(const WorkRosterActivityMatch&) const = default;

  // Absent when no item's search text holds every token (and for no
  // tokens). The stream's own name and summary play no part.
  static std::optional<WorkRosterActivityMatch> find(const std::vector<WorkRosterActivity>& items,
                                                     const std::vector<std::string>& tokens);
  // In “label”, or In “label” and N more.
  static std::string text(std::int64_t itemCount, std::string_view leadingLabel,
                          const Localizer& localizer = Localizer{});
};

// Counts the matched items of one stream and keeps the leading one: the
// longest, then the first by label.
class WorkRosterActivityMatchTally {
 public:
  void add(const WorkRosterActivity& item);
  // Absent when nothing was added.
  std::optional<WorkRosterActivityMatch> result() const;

 private:
  const WorkRosterActivity* top_ = nullptr;
  WorkRosterActivityMatch match_;
};

struct WorkRosterActivityResult {
  StreamSummary stream;
  WorkRosterActivityMatch match;

  bool operator==(const WorkRosterActivityResult&) const = default;
};

using WorkRosterActivityOf = std::function<const std::vector<WorkRosterActivity>&(const StreamSummary&)>;

class WorkRosterSearchIndex;

// The roster's search over one snapshot: streams whose own name or summary
// holds every token, in the roster's order for the chosen sort, and streams
// found only through their items, by matched time, then name, then id. A
// stream stands in at most one list.
struct WorkRosterSearchResults {
  std::vector<StreamSummary> direct;
  std::vector<WorkRosterActivityResult> throughActivity;

  bool operator==(const WorkRosterSearchResults&) const = default;

  // The longest query searched, in bytes; a longer one (a paste) is cut at
  // the last whole character before it.
  static constexpr std::size_t kMaxQueryBytes = 1024;

  // The query split at Unicode white space, each piece folded without case
  // or accents. Empty means no search.
  static std::vector<std::string> tokens(std::string_view query);
  static WorkRosterSearchResults search(const std::vector<StreamSummary>& streams,
                                        const std::vector<std::string>& tokens, WorkRosterSort sort,
                                        const WorkRosterFactsOf& facts, const WorkRosterActivityOf& activity);
  // The same with the texts folded beforehand (the answer is the same).
  static WorkRosterSearchResults search(const std::vector<StreamSummary>& streams,
                                        const std::vector<std::string>& tokens, WorkRosterSort sort,
                                        const WorkRosterFactsOf& facts, const WorkRosterActivityOf& activity,
                                        const WorkRosterSearchIndex* index);
  // The same from the query as typed.
  static WorkRosterSearchResults search(const std::vector<StreamSummary>& streams, std::string_view query,
                                        WorkRosterSort sort, const WorkRosterFactsOf& facts,
                                        const WorkRosterActivityOf& activity);
};

// Whether a folded text holds every token.
bool workRosterTextMatches(std::string_view foldedText, const std::vector<std::string>& tokens);

}  // namespace orlune
