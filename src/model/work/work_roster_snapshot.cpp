#include "model/work/work_roster_snapshot.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace orlune {

namespace {

// The latest merge of `absorbed` still in force in a survivor's history, as
// (created, id); (INT64_MIN, INT64_MIN) when it has none.
using SurvivorMerge = std::pair<std::int64_t, std::int64_t>;
constexpr SurvivorMerge kNoSurvivorMerge{std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::int64_t>::min()};

SurvivorMerge latestActiveMergeOf(const StreamRoster& roster, const std::string& survivor,
                                  std::string_view absorbed) {
  SurvivorMerge latest = kNoSurvivorMerge;
  const auto history = roster.mergeHistory.find(survivor);
  if (history == roster.mergeHistory.end()) return latest;
  for (const StreamMergeHistoryEntry& entry : history->second) {
    if (!entry.isActive || entry.absorbedAnchor != absorbed) continue;
    latest = std::max(latest, SurvivorMerge{entry.createdTs, entry.id});
  }
  return latest;
}

}  // namespace

std::optional<StreamSummary> WorkRosterSnapshot::streamSummary(std::string_view anchorKey) const {
  std::string key(anchorKey);
  const std::string* survivor = nullptr;
  SurvivorMerge survivorMerge = kNoSurvivorMerge;
  for (const auto& [candidate, absorbed] : roster.absorbed) {
    if (std::find(absorbed.begin(), absorbed.end(), anchorKey) == absorbed.end()) continue;
    const SurvivorMerge merge = latestActiveMergeOf(roster, candidate, anchorKey);
    // Keys are walked in order, so on a tie the smaller key stays.
    if (survivor == nullptr || merge > survivorMerge) {
      survivor = &candidate;
      survivorMerge = merge;
    }
  }
  if (survivor != nullptr) key = *survivor;
  for (const auto* list : {&roster.active, &roster.dormant}) {
    for (const StreamSummary& summary : *list) {
      if (summary.anchorKey == key) return summary;
    }
  }
  if (const auto found = everyStream.find(key); found != everyStream.end()) return found->second;
  return std::nullopt;
}

}  // namespace orlune
