#include "ui/worksummary/work_roster_snapshot.h"

#include <algorithm>
#include <tuple>

namespace orlune {

namespace {

// The latest merge of `absorbed` still in force in a survivor's history, as
// (created, id); nothing when it has none.
std::optional<std::pair<std::int64_t, std::int64_t>> latestActiveMergeOf(const StreamRoster& roster,
                                                                         const std::string& survivor,
                                                                         std::string_view absorbed) {
  const auto history = roster.mergeHistory.find(survivor);
  if (history == roster.mergeHistory.end()) return std::nullopt;
  std::optional<std::pair<std::int64_t, std::int64_t>> latest;
  for (const StreamMergeHistoryEntry& entry : history->second) {
    if (!entry.isActive || entry.absorbedAnchor != absorbed) continue;
    const std::pair<std::int64_t, std::int64_t> at{entry.createdTs, entry.id};
    if (!latest || at > *latest) latest = at;
  }
  return latest;
}

}  // namespace

std::optional<StreamSummary> WorkRosterSnapshot::streamSummary(std::string_view anchorKey) const {
  std::string key(anchorKey);
  const std::string* survivor = nullptr;
  std::optional<std::pair<std::int64_t, std::int64_t>> survivorMerge;
  for (const auto& [candidate, absorbed] : roster.absorbed) {
    if (std::find(absorbed.begin(), absorbed.end(), anchorKey) == absorbed.end()) continue;
    const auto merge = latestActiveMergeOf(roster, candidate, anchorKey);
    // Keys are walked in order, so on a tie the smaller key stays.
    if (survivor == nullptr || (merge && (!survivorMerge || *merge > *survivorMerge))) {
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
