#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/streams/stream_edit.h"
#include "model/streams/stream_summary.h"

namespace orlune {

class Connection;

// The periods the Streams page offers; the raw value is the case name.
enum class StreamRosterPeriod { thisWeek, twoWeeks, month, threeMonths, all };

inline constexpr StreamRosterPeriod kAllStreamRosterPeriods[] = {
    StreamRosterPeriod::thisWeek, StreamRosterPeriod::twoWeeks, StreamRosterPeriod::month,
    StreamRosterPeriod::threeMonths, StreamRosterPeriod::all};

std::string_view streamRosterPeriodRawValue(StreamRosterPeriod period);
std::optional<StreamRosterPeriod> streamRosterPeriodFromRawValue(std::string_view raw);

// The first day of the period that ends on `today`: the Monday of today's
// week, today minus 13, 29 or 89 calendar days, or "0000-01-01" for all.
// Text that is not a day key is given back as it stands.
std::string streamRosterPeriodStartDay(std::string_view today, StreamRosterPeriod period);

// One member thing of a stream as the stream page lists it.
struct StreamMember {
  std::int64_t id = 0;
  std::string label;
  std::string kind;  // as stored in `things.kind`

  bool operator==(const StreamMember&) const = default;
};

// The members of a stream, most recently supported first, then by label
// without regard to case. Throws the database error.
std::vector<StreamMember> loadStreamMembers(Connection& db, std::int64_t streamID);

// The read model of the Streams page: the streams worked on in a period,
// split by status, what each current stream absorbed through merges still in
// force, and its merge history with the one merge that may be undone.
struct StreamRoster {
  std::vector<StreamSummary> active;                         // status not "dormant", in the order given
  std::vector<StreamSummary> dormant;                        // status exactly "dormant"
  std::map<std::string, std::vector<std::string>> absorbed;  // anchor key to sorted anchor keys
  std::map<std::string, std::vector<StreamMergeHistoryEntry>> mergeHistory;  // newest first

  bool operator==(const StreamRoster&) const = default;

  StreamRoster() = default;
  // Splits the summaries by status; no absorbed streams or history yet.
  explicit StreamRoster(const std::vector<StreamSummary>& summaries);

  // Replays the merge and split edits and files each merge under the
  // current stream that carries it. Throws the database error.
  static std::map<std::string, std::vector<StreamMergeHistoryEntry>> loadMergeHistory(Connection& db);
  // The same replay over edits given oldest first and the current anchors.
  static std::map<std::string, std::vector<StreamMergeHistoryEntry>> mergeHistoryFromEdits(
      const std::vector<StreamEdit>& edits, const std::vector<std::string>& currentAnchors);
  // For each anchor, the absorbed anchors of its active entries, sorted;
  // an anchor without an active entry gets no key.
  static std::map<std::string, std::vector<std::string>> absorbedByAnchor(
      const std::map<std::string, std::vector<StreamMergeHistoryEntry>>& mergeHistory);
  // Thing id to label for the things with blocks in [fromDay, toDay].
  static std::map<std::int64_t, std::string> thingLabelsInRange(Connection& db, std::string_view fromDay,
                                                                std::string_view toDay);
};

}  // namespace orlune
