#include "reference_task_groups.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "model/taskgroups/task_group_assembly.h"
#include "model/taskgroups/task_group_episodes.h"
#include "model/taskgroups/task_group_features.h"

namespace orlune::testing {

namespace {

using namespace TaskGroups;

struct ReferenceEpisode {
  std::vector<TaskGroupObservation> observations;
  std::map<std::int64_t, TaskGroupJoinMethod> methodsByBlock;
  TaskGroupBoundaryReason boundaryBefore = TaskGroupBoundaryReason::startOfDay;
  Evidence evidence;
  ContentProfile profile;
  std::set<std::string> aliases;

  std::int64_t start() const { return observations.front().start; }
  std::int64_t end() const {
    std::int64_t latest = observations.front().end;
    for (const auto& o : observations) latest = std::max(latest, o.end);
    return latest;
  }
  std::int64_t minBlockID() const {
    std::int64_t smallest = observations.front().blockID;
    for (const auto& o : observations) smallest = std::min(smallest, o.blockID);
    return smallest;
  }
};

bool referencePrecedes(const TaskGroupObservation& a, const TaskGroupObservation& b) {
  return std::tie(a.start, a.end, a.blockID) < std::tie(b.start, b.end, b.blockID);
}

using FeatureMap = std::map<std::int64_t, RowFeatures>;

ReferenceEpisode referenceMakeEpisode(std::vector<TaskGroupObservation> observations,
                                      TaskGroupBoundaryReason reason, const FeatureMap& features) {
  std::sort(observations.begin(), observations.end(), referencePrecedes);
  ReferenceEpisode episode;
  for (const auto& o : observations) {
    episode.evidence = mergeEvidence(episode.evidence, features.at(o.blockID).evidence);
    episode.profile = mergeProfiles(episode.profile, features.at(o.blockID).profile);
    episode.methodsByBlock[o.blockID] = TaskGroupJoinMethod::contentKey;
    episode.aliases.insert(blockAlias(o.day, o.blockID));
  }
  episode.boundaryBefore = reason;
  episode.observations = std::move(observations);
  return episode;
}

std::vector<ReferenceEpisode> referenceAtomic(const std::vector<TaskGroupObservation>& sorted,
                                              const FeatureMap& features,
                                              const std::set<TaskGroupConstraint>& splits,
                                              const TaskGroupConfiguration& configuration) {
  std::set<std::string> splitAliases;
  for (const auto& s : splits) {
    splitAliases.insert(s.left);
    splitAliases.insert(s.right);
  }
  std::vector<ReferenceEpisode> episodes;
  std::vector<TaskGroupObservation> run{sorted[0]};
  TaskGroupBoundaryReason reason = TaskGroupBoundaryReason::startOfDay;
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    const auto& o = sorted[i];
    const auto& p = sorted[i - 1];
    std::optional<TaskGroupBoundaryReason> opens;
    if (splitAliases.contains(blockAlias(o.day, o.blockID))) {
      opens = TaskGroupBoundaryReason::pinSplit;
    } else if (o.start - p.end > configuration.hardGapMs) {
      opens = TaskGroupBoundaryReason::hardGap;
    } else if (contentKey(o) != contentKey(p)) {
      opens = TaskGroupBoundaryReason::contentChange;
    }
    if (opens) {
      episodes.push_back(referenceMakeEpisode(run, reason, features));
      run.clear();
      reason = *opens;
    }
    run.push_back(o);
  }
  episodes.push_back(referenceMakeEpisode(run, reason, features));
  return episodes;
}

bool referenceCanAbsorb(const ReferenceEpisode& i, const ReferenceEpisode& n, bool neighbourIsLater,
                        const std::set<TaskGroupConstraint>& splits) {
  if (!n.evidence.hasContent()) return false;
  const ReferenceEpisode& later = neighbourIsLater ? n : i;
  if (later.boundaryBefore == TaskGroupBoundaryReason::hardGap) return false;
  if (isSplitPinned(i.aliases, n.aliases, splits)) return false;
  return scopesConflict(i.evidence, n.evidence) != std::optional<bool>(true);
}

std::vector<ReferenceEpisode> referenceCoalesce(std::vector<ReferenceEpisode> episodes,
                                                const std::set<TaskGroupConstraint>& splits,
                                                const TaskGroupConfiguration& configuration) {
  while (episodes.size() >= 2) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < episodes.size(); ++i) {
      const ReferenceEpisode& e = episodes[i];
      if (e.end() - e.start() >= configuration.minEpisodeSpanMs || !e.evidence.hasContent()) continue;
      const bool before = i > 0 && referenceCanAbsorb(e, episodes[i - 1], false, splits);
      const bool after = i + 1 < episodes.size() && referenceCanAbsorb(e, episodes[i + 1], true, splits);
      if (!before && !after) continue;
      if (!best) {
        best = i;
        continue;
      }
      const ReferenceEpisode& b = episodes[*best];
      const auto key = [](const ReferenceEpisode& x) {
        return std::make_tuple(std::max<std::int64_t>(x.end() - x.start(), 0), x.start(), x.minBlockID());
      };
      if (key(e) < key(b)) best = i;
    }
    if (!best) break;
    const std::size_t c = *best;
    const bool before = c > 0 && referenceCanAbsorb(episodes[c], episodes[c - 1], false, splits);
    const bool after =
        c + 1 < episodes.size() && referenceCanAbsorb(episodes[c], episodes[c + 1], true, splits);
    std::size_t target = before ? c - 1 : c + 1;
    if (before && after) {
      const double p = profileSimilarity(episodes[c - 1].profile, episodes[c].profile);
      const double n = profileSimilarity(episodes[c + 1].profile, episodes[c].profile);
      target = n > p ? c + 1 : c - 1;
    }
    const std::size_t earlier = std::min(c, target);
    const std::size_t later = std::max(c, target);
    ReferenceEpisode merged;
    merged.observations = episodes[earlier].observations;
    merged.observations.insert(merged.observations.end(), episodes[later].observations.begin(),
                               episodes[later].observations.end());
    std::sort(merged.observations.begin(), merged.observations.end(), referencePrecedes);
    merged.methodsByBlock = episodes[target].methodsByBlock;
    for (const auto& o : episodes[c].observations)
      merged.methodsByBlock[o.blockID] = TaskGroupJoinMethod::coalesced;
    merged.boundaryBefore = episodes[earlier].boundaryBefore;
    merged.aliases = episodes[earlier].aliases;
    merged.aliases.insert(episodes[later].aliases.begin(), episodes[later].aliases.end());
    merged.evidence = mergeEvidence(episodes[earlier].evidence, episodes[later].evidence);
    merged.profile = mergeProfiles(episodes[earlier].profile, episodes[later].profile);
    episodes[earlier] = std::move(merged);
    episodes.erase(episodes.begin() + static_cast<std::ptrdiff_t>(later));
  }
  return episodes;
}

std::vector<ReferenceEpisode> referenceSplit(const std::vector<ReferenceEpisode>& episodes,
                                             const FeatureMap& features,
                                             const TaskGroupConfiguration& configuration) {
  std::vector<ReferenceEpisode> out;
  for (const ReferenceEpisode& episode : episodes) {
    std::vector<TaskGroupObservation> piece;
    Evidence pieceEvidence;
    std::map<std::int64_t, TaskGroupJoinMethod> pieceMethods;
    TaskGroupBoundaryReason reason = episode.boundaryBefore;
    const auto emit = [&] {
      ReferenceEpisode e = referenceMakeEpisode(piece, reason, features);
      e.methodsByBlock = pieceMethods;
      out.push_back(std::move(e));
    };
    for (const auto& o : episode.observations) {
      const Evidence& rowEvidence = features.at(o.blockID).evidence;
      if (!piece.empty()) {
        const bool conflict = scopesConflict(pieceEvidence, rowEvidence) == std::optional<bool>(true);
        if (conflict || o.end - piece.front().start > configuration.spanCapMs) {
          emit();
          piece.clear();
          pieceEvidence = Evidence{};
          pieceMethods.clear();
          reason = conflict ? TaskGroupBoundaryReason::scopeConflict : TaskGroupBoundaryReason::spanCap;
        }
      }
      piece.push_back(o);
      const auto method = episode.methodsByBlock.find(o.blockID);
      pieceMethods[o.blockID] =
          method == episode.methodsByBlock.end() ? TaskGroupJoinMethod::contentKey : method->second;
      pieceEvidence = mergeEvidence(pieceEvidence, rowEvidence);
    }
    emit();
  }
  return out;
}

bool sharesAny(const auto& a, const auto& b) {
  return std::any_of(a.begin(), a.end(), [&](const auto& x) { return b.contains(x); });
}

struct ReferenceGroups {
  std::vector<std::size_t> parent;
  std::vector<std::int64_t> start, end;
  std::vector<CompatibilityScopes> scopes;
  std::vector<std::set<std::string>> aliases;
  std::vector<TaskGroupJoinMethod> methods;

  std::size_t root(std::size_t i) const {
    while (parent[i] != i) i = parent[i];
    return i;
  }
};

void referenceJoin(ReferenceGroups& g, std::size_t i, std::size_t j, TaskGroupJoinMethod method, bool pin,
                   const std::set<TaskGroupConstraint>& splits, const TaskGroupConfiguration& configuration) {
  const std::size_t ri = g.root(i);
  const std::size_t rj = g.root(j);
  if (ri == rj || isSplitPinned(g.aliases[ri], g.aliases[rj], splits)) return;
  if (!pin) {
    if (std::max(g.end[ri], g.end[rj]) - std::min(g.start[ri], g.start[rj]) > configuration.spanCapMs) return;
    if (scopesConflict(g.scopes[ri], g.scopes[rj]) == std::optional<bool>(true)) return;
  }
  const std::size_t r = std::min(ri, rj);
  const std::size_t o = std::max(ri, rj);
  for (std::size_t e = 0; e < g.parent.size(); ++e) {
    if (g.root(e) == o && g.methods[e] == TaskGroupJoinMethod::contentKey) g.methods[e] = method;
  }
  g.parent[o] = r;
  g.start[r] = std::min(g.start[r], g.start[o]);
  g.end[r] = std::max(g.end[r], g.end[o]);
  g.scopes[r].streams.insert(g.scopes[o].streams.begin(), g.scopes[o].streams.end());
  g.scopes[r].repositories.insert(g.scopes[o].repositories.begin(), g.scopes[o].repositories.end());
  g.scopes[r].paths.insert(g.scopes[o].paths.begin(), g.scopes[o].paths.end());
  g.aliases[r].insert(g.aliases[o].begin(), g.aliases[o].end());
}

std::vector<TaskGroupDraft> referenceAssemble(std::string_view day,
                                              const std::vector<ReferenceEpisode>& episodes,
                                              const std::set<TaskGroupConstraint>& merges,
                                              const std::set<TaskGroupConstraint>& splits,
                                              const TaskGroupConfiguration& configuration) {
  const std::size_t n = episodes.size();
  ReferenceGroups g;
  for (std::size_t i = 0; i < n; ++i) {
    g.parent.push_back(i);
    g.start.push_back(episodes[i].start());
    g.end.push_back(episodes[i].end());
    g.scopes.push_back(episodes[i].evidence.scopes);
    g.aliases.push_back(episodes[i].aliases);
    g.methods.push_back(TaskGroupJoinMethod::contentKey);
  }
  const std::int64_t limit = std::max(configuration.titleJoinMaxGapMs, configuration.spanCapMs);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const std::int64_t gap = episodes[j].start() - episodes[i].end();
      if (gap > limit) break;
      const Evidence& a = episodes[i].evidence;
      const Evidence& b = episodes[j].evidence;
      const auto c = scopesConflict(a, b);
      if (c == std::optional<bool>(true)) continue;
      if (sharesAny(a.exactIdentities, b.exactIdentities)) {
        referenceJoin(g, i, j, TaskGroupJoinMethod::exactIdentity, false, splits, configuration);
        continue;
      }
      if (c != std::optional<bool>(false)) continue;
      TaskGroupJoinMethod method;
      if (sharesAny(a.taskAnchors, b.taskAnchors)) {
        method = TaskGroupJoinMethod::taskAnchor;
      } else if (!a.titleDwell.empty() && !b.titleDwell.empty() && gap <= configuration.titleJoinMaxGapMs &&
                 weightedOverlap(a.titleDwell, b.titleDwell) >= configuration.titleOverlapThreshold) {
        method = TaskGroupJoinMethod::titleOverlap;
      } else {
        continue;
      }
      bool interrupted = false;
      for (std::size_t k = i + 1; k < j && !interrupted; ++k) {
        interrupted = interrupts(episodes[k].evidence, a, b, configuration);
      }
      if (!interrupted) referenceJoin(g, i, j, method, false, splits, configuration);
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    const Evidence& e = episodes[k].evidence;
    if (e.hasContent() || !e.hasScope() || k == 0 || k + 1 == n) continue;
    const bool allProject = std::all_of(
        episodes[k].observations.begin(), episodes[k].observations.end(), [](const TaskGroupObservation& o) {
          return o.identityKey &&
                 (o.identityKey->starts_with("repo:") || o.identityKey->starts_with("project:"));
        });
    if (!allProject || g.root(k - 1) != g.root(k + 1)) continue;
    if (!episodes[k - 1].evidence.hasContent() && !episodes[k + 1].evidence.hasContent()) continue;
    referenceJoin(g, k, k - 1, TaskGroupJoinMethod::projectFeeder, false, splits, configuration);
  }
  for (const TaskGroupConstraint& m : merges) {
    std::optional<std::size_t> left;
    std::optional<std::size_t> right;
    for (std::size_t k = 0; k < n; ++k) {
      if (!left && episodes[k].aliases.contains(m.left)) left = k;
      if (!right && episodes[k].aliases.contains(m.right)) right = k;
    }
    if (left && right)
      referenceJoin(g, *left, *right, TaskGroupJoinMethod::pinMerge, true, splits, configuration);
  }
  std::map<std::size_t, TaskGroupDraft> drafts;
  std::map<std::size_t, std::int64_t> counts;
  std::set<std::size_t> met;
  std::size_t previousRoot = 0;
  std::int64_t previousEnd = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t r = g.root(k);
    std::optional<TaskGroupBoundaryReason> reason;
    const bool continues =
        k > 0 && r == previousRoot && episodes[k].start() - previousEnd <= configuration.hardGapMs;
    if (!continues) {
      counts[r] = met.contains(r) ? counts[r] + 1 : 0;
      reason = met.contains(r) ? TaskGroupBoundaryReason::linkedReturn : episodes[k].boundaryBefore;
    }
    TaskGroupDraft& d = drafts[r];
    bool first = true;
    for (const auto& o : episodes[k].observations) {
      const auto m = episodes[k].methodsByBlock.at(o.blockID);
      d.assignments.push_back(
          {o.blockID, counts[r],
           m == TaskGroupJoinMethod::coalesced ? TaskGroupJoinMethod::coalesced : g.methods[k],
           first && !continues ? reason : std::nullopt});
      first = false;
    }
    met.insert(r);
    previousRoot = r;
    previousEnd = episodes[k].end();
  }
  std::vector<TaskGroupDraft> out;
  for (auto& [r, d] : drafts) {
    std::int64_t smallest = d.assignments.front().blockID;
    std::set<std::string> aliases;
    d.start = episodes[r].start();
    d.end = episodes[r].end();
    for (std::size_t k = 0; k < n; ++k) {
      if (g.root(k) != r) continue;
      aliases.insert(episodes[k].aliases.begin(), episodes[k].aliases.end());
      d.start = std::min(d.start, episodes[k].start());
      d.end = std::max(d.end, episodes[k].end());
      for (const auto& o : episodes[k].observations) d.activeMs += o.end - o.start;
    }
    for (const auto& a : d.assignments) smallest = std::min(smallest, a.blockID);
    d.proposedStableKey = blockAlias(day, smallest);
    d.aliases.assign(aliases.begin(), aliases.end());
    d.day = std::string(day);
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace

std::vector<TaskGroupDraft> referenceDerive(std::string_view day,
                                            std::vector<TaskGroupObservation> observations,
                                            const std::set<TaskGroupConstraint>& merges,
                                            const std::set<TaskGroupConstraint>& splits,
                                            const TaskGroupConfiguration& configuration) {
  std::sort(observations.begin(), observations.end(), referencePrecedes);
  if (observations.empty()) return {};
  std::set<std::int64_t> seen;
  for (const auto& o : observations) {
    if (o.day != day) throw TaskGroupsFailure({TaskGroupsErrorKind::mixedDays, std::nullopt});
    if (o.end < o.start) throw TaskGroupsFailure({TaskGroupsErrorKind::invalidInterval, o.blockID});
    if (!seen.insert(o.blockID).second)
      throw TaskGroupsFailure({TaskGroupsErrorKind::duplicateBlockID, o.blockID});
    if (o.end - o.start > configuration.spanCapMs) {
      throw TaskGroupsFailure({TaskGroupsErrorKind::atomicSpanExceedsCap, o.blockID});
    }
  }
  FeatureMap features;
  for (const auto& o : observations) features[o.blockID] = rowFeatures(o);
  auto episodes = referenceAtomic(observations, features, splits, configuration);
  episodes = referenceCoalesce(std::move(episodes), splits, configuration);
  episodes = referenceSplit(episodes, features, configuration);
  return referenceAssemble(day, episodes, merges, splits, configuration);
}

}  // namespace orlune::testing
