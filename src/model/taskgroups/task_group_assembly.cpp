#include "model/taskgroups/task_group_assembly.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace orlune::TaskGroups {

bool interrupts(const Evidence& k, const Evidence& i, const Evidence& j,
                const TaskGroupConfiguration& configuration) {
  if (k.activeMs < configuration.interruptionMinActiveMs || !k.hasContent()) return false;
  const double related = configuration.titleOverlapThreshold - configuration.relatedTitleMargin;
  for (const Evidence* other : {&i, &j}) {
    if (scopesConflict(k, *other) == std::optional<bool>(true)) continue;
    const bool sharesIdentity =
        std::any_of(k.exactIdentities.begin(), k.exactIdentities.end(),
                    [&](const std::string& id) { return other->exactIdentities.contains(id); });
    const bool sharesAnchor =
        std::any_of(k.taskAnchors.begin(), k.taskAnchors.end(),
                    [&](const auto& anchor) { return other->taskAnchors.contains(anchor); });
    if (sharesIdentity || sharesAnchor || weightedOverlap(k.titleDwell, other->titleDwell) >= related)
      return false;
  }
  return true;
}

namespace {

// Scopes with every text replaced by its index in a sorted table.
struct InternedScopes {
  std::vector<std::int64_t> streams;
  std::vector<int> repositories;
  std::vector<int> paths;
};

// An episode's evidence in sorted integer vectors. Title term ids follow the
// terms' text order, so overlap sums add in the same order as over the maps.
struct InternedEvidence {
  std::vector<int> identities;
  std::vector<int> anchors;
  std::vector<std::pair<int, std::int64_t>> titles;
  std::int64_t titleSum = 0;
  InternedScopes scopes;
  std::int64_t activeMs = 0;
  bool hasContent = false;
  bool hasScope = false;
};

// Sorted distinct texts; a text's id is its place.
class TextTable {
 public:
  void add(const std::string& text) { texts_.push_back(text); }
  void seal() {
    std::sort(texts_.begin(), texts_.end());
    texts_.erase(std::unique(texts_.begin(), texts_.end()), texts_.end());
  }
  int id(const std::string& text) const {
    return static_cast<int>(std::lower_bound(texts_.begin(), texts_.end(), text) - texts_.begin());
  }

 private:
  std::vector<std::string> texts_;
};

std::string anchorTableKey(const ExtractedIdentifier& anchor) {
  std::string key(1, static_cast<char>('0' + static_cast<int>(anchor.kind)));
  key.push_back('\x1f');
  key.append(anchor.value);
  return key;
}

template <class V>
void uniteSorted(V& into, const V& from) {
  if (from.empty()) return;
  V united;
  united.reserve(into.size() + from.size());
  std::set_union(into.begin(), into.end(), from.begin(), from.end(), std::back_inserter(united));
  into = std::move(united);
}

std::optional<bool> internedScopesConflict(const InternedScopes& a, const InternedScopes& b) {
  return scopesConflictUsing(a, b, [](const auto& x, const auto& y) { return sortedRangesIntersect(x, y); });
}

double internedTitleOverlap(const InternedEvidence& a, const InternedEvidence& b) {
  if (a.titleSum < 1 || b.titleSum < 1) return 0.0;
  const double totalA = static_cast<double>(a.titleSum);
  const double totalB = static_cast<double>(b.titleSum);
  double overlap = 0.0;
  auto j = b.titles.begin();
  for (const auto& [term, weight] : a.titles) {
    while (j != b.titles.end() && j->first < term) ++j;
    if (j == b.titles.end()) break;
    if (j->first != term) continue;
    overlap += std::min(static_cast<double>(weight) / totalA, static_cast<double>(j->second) / totalB);
  }
  return overlap;
}

std::vector<InternedEvidence> internEvidence(const std::vector<WorkingEpisode>& episodes) {
  TextTable identities;
  TextTable anchors;
  TextTable titles;
  TextTable repositories;
  TextTable paths;
  for (const WorkingEpisode& episode : episodes) {
    for (const std::string& id : episode.evidence.exactIdentities) identities.add(id);
    for (const ExtractedIdentifier& anchor : episode.evidence.taskAnchors)
      anchors.add(anchorTableKey(anchor));
    for (const auto& [term, weight] : episode.evidence.titleDwell) titles.add(term);
    for (const std::string& repository : episode.evidence.scopes.repositories) repositories.add(repository);
    for (const std::string& path : episode.evidence.scopes.paths) paths.add(path);
  }
  identities.seal();
  anchors.seal();
  titles.seal();
  repositories.seal();
  paths.seal();
  std::vector<InternedEvidence> interned;
  interned.reserve(episodes.size());
  for (const WorkingEpisode& episode : episodes) {
    const Evidence& evidence = episode.evidence;
    InternedEvidence compact;
    for (const std::string& id : evidence.exactIdentities) compact.identities.push_back(identities.id(id));
    for (const ExtractedIdentifier& anchor : evidence.taskAnchors) {
      compact.anchors.push_back(anchors.id(anchorTableKey(anchor)));
    }
    std::sort(compact.anchors.begin(), compact.anchors.end());
    for (const auto& [term, weight] : evidence.titleDwell) {
      compact.titles.emplace_back(titles.id(term), weight);
      compact.titleSum += weight;
    }
    compact.scopes.streams.assign(evidence.scopes.streams.begin(), evidence.scopes.streams.end());
    for (const std::string& repository : evidence.scopes.repositories) {
      compact.scopes.repositories.push_back(repositories.id(repository));
    }
    for (const std::string& path : evidence.scopes.paths) compact.scopes.paths.push_back(paths.id(path));
    compact.activeMs = evidence.activeMs;
    compact.hasContent = evidence.hasContent();
    compact.hasScope = evidence.hasScope();
    interned.push_back(std::move(compact));
  }
  return interned;
}

// The disjoint-set forest of episode numbers with each root's aggregates.
class GroupForest {
 public:
  GroupForest(const DerivationDay& day, const std::vector<WorkingEpisode>& episodes,
              const std::vector<InternedEvidence>& evidence, const TaskGroupConfiguration& configuration)
      : day_(day), configuration_(configuration) {
    const std::size_t count = episodes.size();
    parent_.resize(count);
    start_.resize(count);
    end_.resize(count);
    scopes_.resize(count);
    members_.resize(count);
    methods_.assign(count, TaskGroupJoinMethod::contentKey);
    episodeOfObservation_.assign(day.observations.size(), 0);
    for (std::size_t i = 0; i < count; ++i) {
      parent_[i] = i;
      start_[i] = episodes[i].start;
      end_[i] = episodes[i].end;
      scopes_[i] = evidence[i].scopes;
      members_[i] = {i};
      for (std::size_t k = episodes[i].first; k <= episodes[i].last; ++k) episodeOfObservation_[k] = i;
    }
  }

  std::size_t find(std::size_t i) {
    while (parent_[i] != i) {
      parent_[i] = parent_[parent_[i]];
      i = parent_[i];
    }
    return i;
  }

  std::size_t episodeOfObservation(std::size_t observation) const {
    return episodeOfObservation_[observation];
  }
  TaskGroupJoinMethod method(std::size_t episode) const { return methods_[episode]; }

  void join(std::size_t i, std::size_t j, TaskGroupJoinMethod method, bool fromMergePin) {
    const std::size_t ri = find(i);
    const std::size_t rj = find(j);
    if (ri == rj || splitPinned(ri, rj)) return;
    if (!fromMergePin) {
      const std::int64_t span = std::max(end_[ri], end_[rj]) - std::min(start_[ri], start_[rj]);
      if (span > configuration_.spanCapMs) return;
      if (internedScopesConflict(scopes_[ri], scopes_[rj]) == std::optional<bool>(true)) return;
    }
    const std::size_t r = std::min(ri, rj);
    const std::size_t o = std::max(ri, rj);
    for (std::size_t member : members_[o]) {
      if (methods_[member] == TaskGroupJoinMethod::contentKey) methods_[member] = method;
    }
    parent_[o] = r;
    start_[r] = std::min(start_[r], start_[o]);
    end_[r] = std::max(end_[r], end_[o]);
    uniteSorted(scopes_[r].streams, scopes_[o].streams);
    uniteSorted(scopes_[r].repositories, scopes_[o].repositories);
    uniteSorted(scopes_[r].paths, scopes_[o].paths);
    if (members_[o].size() > members_[r].size()) std::swap(members_[o], members_[r]);
    members_[r].insert(members_[r].end(), members_[o].begin(), members_[o].end());
    members_[o].clear();
    members_[o].shrink_to_fit();
  }

 private:
  bool splitPinned(std::size_t ri, std::size_t rj) {
    for (const auto& [left, right] : day_.splitPairs) {
      const std::size_t rl = find(episodeOfObservation_[left]);
      const std::size_t rr = find(episodeOfObservation_[right]);
      if ((rl == ri && rr == rj) || (rl == rj && rr == ri)) return true;
    }
    return false;
  }

  const DerivationDay& day_;
  const TaskGroupConfiguration& configuration_;
  std::vector<std::size_t> parent_;
  std::vector<std::int64_t> start_;
  std::vector<std::int64_t> end_;
  std::vector<InternedScopes> scopes_;
  std::vector<std::vector<std::size_t>> members_;
  std::vector<TaskGroupJoinMethod> methods_;
  std::vector<std::size_t> episodeOfObservation_;
};

// Whether k is related to x: no scope conflict and a shared identity, anchor
// or enough title overlap.
bool internedRelated(const InternedEvidence& k, const InternedEvidence& x, double relatedOverlap) {
  if (internedScopesConflict(k.scopes, x.scopes) == std::optional<bool>(true)) return false;
  return sortedRangesIntersect(k.identities, x.identities) || sortedRangesIntersect(k.anchors, x.anchors) ||
         internedTitleOverlap(k, x) >= relatedOverlap;
}

void joinByContent(GroupForest& forest, const std::vector<WorkingEpisode>& episodes,
                   const std::vector<InternedEvidence>& evidence,
                   const TaskGroupConfiguration& configuration) {
  const std::size_t count = episodes.size();
  const std::int64_t scanLimit = std::max(configuration.titleJoinMaxGapMs, configuration.spanCapMs);
  const double relatedOverlap = configuration.titleOverlapThreshold - configuration.relatedTitleMargin;
  std::vector<bool> substantial(count);
  for (std::size_t k = 0; k < count; ++k) {
    substantial[k] = evidence[k].activeMs >= configuration.interruptionMinActiveMs && evidence[k].hasContent;
  }
  std::vector<std::size_t> unrelatedToFirst;  // substantial episodes after i unrelated to i, ascending
  for (std::size_t i = 0; i < count; ++i) {
    unrelatedToFirst.clear();
    std::size_t judgedUpTo = i + 1;  // episodes before this one are in unrelatedToFirst when they qualify
    for (std::size_t j = i + 1; j < count; ++j) {
      const std::int64_t gap = episodes[j].start - episodes[i].end;
      if (gap > scanLimit) break;
      if (forest.find(i) == forest.find(j)) continue;
      const std::optional<bool> conflict = internedScopesConflict(evidence[i].scopes, evidence[j].scopes);
      if (conflict == std::optional<bool>(true)) continue;
      if (sortedRangesIntersect(evidence[i].identities, evidence[j].identities)) {
        forest.join(i, j, TaskGroupJoinMethod::exactIdentity, false);
        continue;
      }
      if (conflict != std::optional<bool>(false)) continue;
      TaskGroupJoinMethod method = TaskGroupJoinMethod::taskAnchor;
      if (!sortedRangesIntersect(evidence[i].anchors, evidence[j].anchors)) {
        if (evidence[i].titles.empty() || evidence[j].titles.empty() ||
            gap > configuration.titleJoinMaxGapMs ||
            internedTitleOverlap(evidence[i], evidence[j]) < configuration.titleOverlapThreshold) {
          continue;
        }
        method = TaskGroupJoinMethod::titleOverlap;
      }
      for (; judgedUpTo < j; ++judgedUpTo) {
        if (substantial[judgedUpTo] && !internedRelated(evidence[judgedUpTo], evidence[i], relatedOverlap)) {
          unrelatedToFirst.push_back(judgedUpTo);
        }
      }
      const bool interrupted = std::any_of(
          unrelatedToFirst.begin(), unrelatedToFirst.end(),
          [&](std::size_t k) { return !internedRelated(evidence[k], evidence[j], relatedOverlap); });
      if (!interrupted) forest.join(i, j, method, false);
    }
  }
}

bool isRepositoryOrProjectKey(const std::optional<std::string>& key) {
  return key && (key->starts_with("repo:") || key->starts_with("project:"));
}

void joinProjectFeeders(GroupForest& forest, const DerivationDay& day,
                        const std::vector<WorkingEpisode>& episodes,
                        const std::vector<InternedEvidence>& evidence) {
  for (std::size_t k = 1; k + 1 < episodes.size(); ++k) {
    if (evidence[k].hasContent || !evidence[k].hasScope) continue;
    bool feeder = true;
    for (std::size_t o = episodes[k].first; o <= episodes[k].last && feeder; ++o) {
      feeder = isRepositoryOrProjectKey(day.observations[o].identityKey);
    }
    if (!feeder) continue;
    if (forest.find(k - 1) != forest.find(k + 1)) continue;
    if (!evidence[k - 1].hasContent && !evidence[k + 1].hasContent) continue;
    forest.join(k, k - 1, TaskGroupJoinMethod::projectFeeder, false);
  }
}

void joinMergePins(GroupForest& forest, const DerivationDay& day,
                   const std::set<TaskGroupConstraint>& merges) {
  if (merges.empty()) return;
  std::unordered_map<std::string_view, std::size_t> observationByAlias;
  observationByAlias.reserve(day.aliases.size());
  for (std::size_t i = 0; i < day.aliases.size(); ++i) observationByAlias.emplace(day.aliases[i], i);
  for (const TaskGroupConstraint& merge : merges) {  // ordered by left, then right
    const auto left = observationByAlias.find(merge.left);
    const auto right = observationByAlias.find(merge.right);
    if (left == observationByAlias.end() || right == observationByAlias.end()) continue;
    forest.join(forest.episodeOfObservation(left->second), forest.episodeOfObservation(right->second),
                TaskGroupJoinMethod::pinMerge, true);
  }
}

}  // namespace

std::vector<TaskGroupDraft> assembleGroups(const DerivationDay& day,
                                           const std::vector<WorkingEpisode>& episodes,
                                           const std::set<TaskGroupConstraint>& merges,
                                           const TaskGroupConfiguration& configuration) {
  const std::size_t count = episodes.size();
  if (count == 0) return {};
  const std::vector<InternedEvidence> evidence = internEvidence(episodes);
  GroupForest forest(day, episodes, evidence, configuration);
  joinByContent(forest, episodes, evidence, configuration);
  joinProjectFeeders(forest, day, episodes, evidence);
  joinMergePins(forest, day, merges);

  std::vector<std::size_t> roots(count);
  for (std::size_t k = 0; k < count; ++k) roots[k] = forest.find(k);

  std::vector<std::int64_t> episodeCount(count, 0);
  std::vector<bool> met(count, false);
  std::vector<TaskGroupDraft> draftsByRoot(count);
  std::vector<std::int64_t> smallestBlock(count, 0);
  std::size_t previousRoot = 0;
  std::int64_t previousEnd = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t r = roots[k];
    const WorkingEpisode& episode = episodes[k];
    TaskGroupDraft& draft = draftsByRoot[r];
    const bool continues =
        k > 0 && r == previousRoot && episode.start - previousEnd <= configuration.hardGapMs;
    std::optional<TaskGroupBoundaryReason> reason;
    if (!continues) {
      episodeCount[r] = met[r] ? episodeCount[r] + 1 : 0;
      reason = met[r] ? TaskGroupBoundaryReason::linkedReturn : episode.boundaryBefore;
    }
    if (!met[r]) {
      draft.start = episode.start;
      draft.end = episode.end;
      smallestBlock[r] = episode.minBlockID;
    }
    draft.start = std::min(draft.start, episode.start);
    draft.end = std::max(draft.end, episode.end);
    smallestBlock[r] = std::min(smallestBlock[r], episode.minBlockID);
    const TaskGroupJoinMethod method = forest.method(k);
    for (std::size_t o = episode.first; o <= episode.last; ++o) {
      const TaskGroupObservation& observation = day.observations[o];
      TaskGroupAssignment assignment;
      assignment.blockID = observation.blockID;
      assignment.episodeIndex = episodeCount[r];
      assignment.joinMethod = day.coalesced[o] ? TaskGroupJoinMethod::coalesced : method;
      if (o == episode.first) assignment.boundaryReason = reason;
      draft.assignments.push_back(assignment);
      draft.aliases.push_back(day.aliases[o]);
      draft.activeMs += observation.end - observation.start;
    }
    met[r] = true;
    previousRoot = r;
    previousEnd = episode.end;
  }

  std::vector<TaskGroupDraft> drafts;
  for (std::size_t r = 0; r < count; ++r) {
    if (roots[r] != r) continue;
    TaskGroupDraft& draft = draftsByRoot[r];
    draft.day = day.day;
    draft.proposedStableKey = blockAlias(day.day, smallestBlock[r]);
    std::sort(draft.aliases.begin(), draft.aliases.end());
    drafts.push_back(std::move(draft));
  }
  return drafts;
}

}  // namespace orlune::TaskGroups
