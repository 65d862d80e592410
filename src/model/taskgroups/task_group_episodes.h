#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/taskgroups/task_group_features.h"
#include "model/taskgroups/task_group_values.h"

namespace orlune::TaskGroups {

// The observations of one derivation, sorted by (start, end, blockID) and
// validated, with what every phase looks up by observation index.
struct DerivationDay {
  std::string day;
  std::vector<TaskGroupObservation> observations;
  std::vector<RowFeatures> features;  // by observation index
  std::vector<std::string> aliases;   // block aliases by observation index
  // The split constraints whose two aliases both name observations of the
  // day, as pairs of observation indexes.
  std::vector<std::pair<std::size_t, std::size_t>> splitPairs;
  // Observation indexes named by any split constraint.
  std::vector<bool> namedBySplit;
  // Per observation: whether its block was merged into a neighbouring
  // episode as part of a short one (its join method is then "coalesced").
  std::vector<bool> coalesced;

  // Sorts, computes the features and resolves the split constraints.
  static DerivationDay make(std::string day, std::vector<TaskGroupObservation> sortedObservations,
                            const std::set<TaskGroupConstraint>& splits);
};

// A run of consecutive observations [first, last] (indexes of the sorted
// order) showing one content.
struct WorkingEpisode {
  std::size_t first = 0;
  std::size_t last = 0;
  TaskGroupBoundaryReason boundaryBefore = TaskGroupBoundaryReason::startOfDay;
  Evidence evidence;
  ContentProfile profile;
  std::int64_t start = 0;  // the first observation's start
  std::int64_t end = 0;    // the latest end
  std::int64_t minBlockID = 0;

  std::int64_t span() const { return end - start; }
};

// The text deciding whether two consecutive observations show one content.
std::string contentKey(const TaskGroupObservation& observation);

// The episode of observations [first, last] with their merged features.
WorkingEpisode makeEpisode(const DerivationDay& day, std::size_t first, std::size_t last,
                           TaskGroupBoundaryReason reason);

// Runs cut at split-pinned blocks, silences longer than the hard gap and
// content changes.
std::vector<WorkingEpisode> atomicEpisodes(const DerivationDay& day,
                                           const TaskGroupConfiguration& configuration);

// Merges short episodes with content into the neighbour that can take them,
// the shortest first, until none is left. Marks the merged blocks in
// day.coalesced. Keeps the candidates in an ordered set and re-judges only
// the merged episode and its two neighbours after each merge, which gives
// the same merges in the same order as rescanning every episode.
std::vector<WorkingEpisode> coalesceShortEpisodes(std::vector<WorkingEpisode> episodes, DerivationDay& day,
                                                  const TaskGroupConfiguration& configuration);

// Cuts episodes where an observation's scopes conflict with the piece so far
// or where the piece would span more than the cap.
std::vector<WorkingEpisode> splitEpisodes(std::vector<WorkingEpisode> episodes, const DerivationDay& day,
                                          const TaskGroupConfiguration& configuration);

// Whether a split constraint joins an observation of one range with one of
// the other.
bool rangesSplitPinned(const DerivationDay& day, const WorkingEpisode& a, const WorkingEpisode& b);

}  // namespace orlune::TaskGroups
