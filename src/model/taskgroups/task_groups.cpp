#include "model/taskgroups/task_groups.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "model/taskgroups/task_group_assembly.h"
#include "model/taskgroups/task_group_episodes.h"

namespace orlune::TaskGroups {

namespace {

bool observationPrecedes(const TaskGroupObservation& a, const TaskGroupObservation& b) {
  return std::tie(a.start, a.end, a.blockID) < std::tie(b.start, b.end, b.blockID);
}

// Checks each observation in order: its day, its interval, its id and
// (unless long blocks are allowed) its length. Throws the first failure.
void validateObservations(std::string_view day, const std::vector<TaskGroupObservation>& sorted,
                          const TaskGroupConfiguration& configuration, bool allowLongBlocks) {
  std::unordered_set<std::int64_t> seen;
  seen.reserve(sorted.size());
  for (const TaskGroupObservation& observation : sorted) {
    if (observation.day != day) throw TaskGroupsFailure({TaskGroupsErrorKind::mixedDays, std::nullopt});
    if (observation.end < observation.start) {
      throw TaskGroupsFailure({TaskGroupsErrorKind::invalidInterval, observation.blockID});
    }
    if (!seen.insert(observation.blockID).second) {
      throw TaskGroupsFailure({TaskGroupsErrorKind::duplicateBlockID, observation.blockID});
    }
    if (!allowLongBlocks && observation.end - observation.start > configuration.spanCapMs) {
      throw TaskGroupsFailure({TaskGroupsErrorKind::atomicSpanExceedsCap, observation.blockID});
    }
  }
}

std::vector<TaskGroupDraft> derivePhases(std::string_view day, std::vector<TaskGroupObservation> sorted,
                                         const std::set<TaskGroupConstraint>& merges,
                                         const std::set<TaskGroupConstraint>& splits,
                                         const TaskGroupConfiguration& configuration) {
  if (sorted.empty()) return {};
  DerivationDay derivation = DerivationDay::make(std::string(day), std::move(sorted), splits);
  std::vector<WorkingEpisode> episodes = atomicEpisodes(derivation, configuration);
  episodes = coalesceShortEpisodes(std::move(episodes), derivation, configuration);
  episodes = splitEpisodes(std::move(episodes), derivation, configuration);
  return assembleGroups(derivation, episodes, merges, configuration);
}

}  // namespace

std::vector<TaskGroupDraft> derive(std::string_view day, std::vector<TaskGroupObservation> observations,
                                   const std::set<TaskGroupConstraint>& merges,
                                   const std::set<TaskGroupConstraint>& splits,
                                   const TaskGroupConfiguration& configuration) {
  std::sort(observations.begin(), observations.end(), observationPrecedes);
  if (observations.empty()) return {};
  validateObservations(day, observations, configuration, false);
  return derivePhases(day, std::move(observations), merges, splits, configuration);
}

TaskGroupDerivation deriveKeepingLongBlocksApart(std::string_view day,
                                                 std::vector<TaskGroupObservation> observations,
                                                 const std::set<TaskGroupConstraint>& merges,
                                                 const std::set<TaskGroupConstraint>& splits,
                                                 const TaskGroupConfiguration& configuration) {
  std::sort(observations.begin(), observations.end(), observationPrecedes);
  TaskGroupDerivation result;
  if (observations.empty()) return result;
  validateObservations(day, observations, configuration, true);

  std::vector<TaskGroupObservation> grouped;
  std::vector<TaskGroupObservation> standalone;
  grouped.reserve(observations.size());
  const std::int64_t firstBlockID = observations.front().blockID;
  for (TaskGroupObservation& observation : observations) {
    if (observation.end - observation.start > configuration.spanCapMs) {
      standalone.push_back(std::move(observation));
    } else {
      grouped.push_back(std::move(observation));
    }
  }
  if (standalone.empty()) {
    result.drafts = derivePhases(day, std::move(grouped), merges, splits, configuration);
    return result;
  }

  // Where each draft's earliest block lies, to keep drafts in that order.
  struct PlacedDraft {
    std::int64_t start;
    std::int64_t end;
    std::int64_t blockID;
    TaskGroupDraft draft;
  };
  std::vector<PlacedDraft> placed;
  std::unordered_map<std::int64_t, std::pair<std::int64_t, std::int64_t>> boundsByBlock;
  for (const TaskGroupObservation& observation : grouped) {
    boundsByBlock.emplace(observation.blockID, std::make_pair(observation.start, observation.end));
  }
  for (TaskGroupDraft& draft : derivePhases(day, std::move(grouped), merges, splits, configuration)) {
    const std::int64_t earliest = draft.assignments.front().blockID;
    const auto& [start, end] = boundsByBlock.at(earliest);
    placed.push_back({start, end, earliest, std::move(draft)});
  }
  for (const TaskGroupObservation& observation : standalone) {
    TaskGroupDraft draft;
    draft.proposedStableKey = blockAlias(day, observation.blockID);
    draft.aliases = {blockAlias(observation.day, observation.blockID)};
    draft.day = std::string(day);
    draft.start = observation.start;
    draft.end = observation.end;
    draft.activeMs = observation.end - observation.start;
    draft.assignments.push_back({observation.blockID, 0, TaskGroupJoinMethod::contentKey,
                                 observation.blockID == firstBlockID ? TaskGroupBoundaryReason::startOfDay
                                                                     : TaskGroupBoundaryReason::spanCap});
    result.standaloneBlockIDs.push_back(observation.blockID);
    placed.push_back({observation.start, observation.end, observation.blockID, std::move(draft)});
  }
  std::sort(placed.begin(), placed.end(), [](const PlacedDraft& a, const PlacedDraft& b) {
    return std::tie(a.start, a.end, a.blockID) < std::tie(b.start, b.end, b.blockID);
  });
  result.drafts.reserve(placed.size());
  for (PlacedDraft& entry : placed) result.drafts.push_back(std::move(entry.draft));
  return result;
}

}  // namespace orlune::TaskGroups
