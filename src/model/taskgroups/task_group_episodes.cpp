#include "model/taskgroups/task_group_episodes.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "base/unicode_text.h"

namespace orlune::TaskGroups {

DerivationDay DerivationDay::make(std::string day, std::vector<TaskGroupObservation> sortedObservations,
                                  const std::set<TaskGroupConstraint>& splits) {
  DerivationDay result;
  result.day = std::move(day);
  result.observations = std::move(sortedObservations);
  const std::size_t count = result.observations.size();
  result.features.reserve(count);
  result.aliases.reserve(count);
  for (const TaskGroupObservation& observation : result.observations) {
    result.features.push_back(rowFeatures(observation));
    result.aliases.push_back(blockAlias(observation.day, observation.blockID));
  }
  result.namedBySplit.assign(count, false);
  result.coalesced.assign(count, false);
  if (!splits.empty()) {
    std::map<std::string_view, std::size_t> indexByAlias;
    for (std::size_t i = 0; i < count; ++i) indexByAlias.emplace(result.aliases[i], i);
    for (const TaskGroupConstraint& split : splits) {
      const auto left = indexByAlias.find(split.left);
      const auto right = indexByAlias.find(split.right);
      if (left != indexByAlias.end()) result.namedBySplit[left->second] = true;
      if (right != indexByAlias.end()) result.namedBySplit[right->second] = true;
      if (left != indexByAlias.end() && right != indexByAlias.end()) {
        result.splitPairs.emplace_back(left->second, right->second);
      }
    }
  }
  return result;
}

std::string contentKey(const TaskGroupObservation& observation) {
  if (observation.identityKey) {
    std::string key = trimWhitespaceAndNewlines(*observation.identityKey);
    if (!key.empty()) return key;
  }
  if (observation.documentPath) {
    std::string path = trimWhitespaceAndNewlines(*observation.documentPath);
    if (!path.empty()) return "file:" + path;
  }
  if (observation.siteDomain) {
    std::string domain = trimWhitespaceAndNewlines(*observation.siteDomain);
    if (!domain.empty()) return "site:" + toLowercase(domain);
  }
  std::string bundle = trimWhitespaceAndNewlines(observation.bundleID);
  if (!bundle.empty()) return "app:" + bundle;
  return "missing:block:" + std::to_string(observation.blockID);
}

WorkingEpisode makeEpisode(const DerivationDay& day, std::size_t first, std::size_t last,
                           TaskGroupBoundaryReason reason) {
  WorkingEpisode episode;
  episode.first = first;
  episode.last = last;
  episode.boundaryBefore = reason;
  episode.start = day.observations[first].start;
  episode.end = day.observations[first].end;
  episode.minBlockID = day.observations[first].blockID;
  for (std::size_t i = first; i <= last; ++i) {
    const TaskGroupObservation& observation = day.observations[i];
    mergeEvidenceInto(episode.evidence, day.features[i].evidence);
    mergeProfileInto(episode.profile, day.features[i].profile);
    episode.end = std::max(episode.end, observation.end);
    episode.minBlockID = std::min(episode.minBlockID, observation.blockID);
  }
  return episode;
}

std::vector<WorkingEpisode> atomicEpisodes(const DerivationDay& day,
                                           const TaskGroupConfiguration& configuration) {
  std::vector<WorkingEpisode> episodes;
  const std::size_t count = day.observations.size();
  if (count == 0) return episodes;
  episodes.reserve(count);
  std::string previousKey = contentKey(day.observations[0]);
  std::size_t runStart = 0;
  TaskGroupBoundaryReason runReason = TaskGroupBoundaryReason::startOfDay;
  for (std::size_t i = 1; i < count; ++i) {
    const TaskGroupObservation& observation = day.observations[i];
    const TaskGroupObservation& previous = day.observations[i - 1];
    std::string key = contentKey(observation);
    std::optional<TaskGroupBoundaryReason> opens;
    if (day.namedBySplit[i]) {
      opens = TaskGroupBoundaryReason::pinSplit;
    } else if (observation.start - previous.end > configuration.hardGapMs) {
      opens = TaskGroupBoundaryReason::hardGap;
    } else if (key != previousKey) {
      opens = TaskGroupBoundaryReason::contentChange;
    }
    if (opens) {
      episodes.push_back(makeEpisode(day, runStart, i - 1, runReason));
      runStart = i;
      runReason = *opens;
    }
    previousKey = std::move(key);
  }
  episodes.push_back(makeEpisode(day, runStart, count - 1, runReason));
  return episodes;
}

bool rangesSplitPinned(const DerivationDay& day, const WorkingEpisode& a, const WorkingEpisode& b) {
  const auto inside = [](std::size_t index, const WorkingEpisode& episode) {
    return index >= episode.first && index <= episode.last;
  };
  for (const auto& [left, right] : day.splitPairs) {
    if ((inside(left, a) && inside(right, b)) || (inside(left, b) && inside(right, a))) return true;
  }
  return false;
}

namespace {

// The coalescing state: the episodes as a doubly linked list in time order
// and the current candidates ordered by (span, start, smallest block id).
class EpisodeCoalescer {
 public:
  EpisodeCoalescer(std::vector<WorkingEpisode> episodes, DerivationDay& day,
                   const TaskGroupConfiguration& configuration)
      : episodes_(std::move(episodes)), day_(day), configuration_(configuration) {
    const std::size_t count = episodes_.size();
    previous_.resize(count);
    next_.resize(count);
    alive_.assign(count, true);
    keys_.assign(count, std::nullopt);
    for (std::size_t i = 0; i < count; ++i) {
      previous_[i] = i == 0 ? kNone : i - 1;
      next_[i] = i + 1 == count ? kNone : i + 1;
    }
    for (std::size_t i = 0; i < count; ++i) rejudge(i);
  }

  std::vector<WorkingEpisode> run() {
    while (!candidates_.empty()) {
      const std::size_t candidate = std::get<3>(*candidates_.begin());
      const std::size_t before = previous_[candidate];
      const std::size_t after = next_[candidate];
      const bool intoBefore = before != kNone && canAbsorb(candidate, before);
      const bool intoAfter = after != kNone && canAbsorb(candidate, after);
      std::size_t target = intoBefore ? before : after;
      if (intoBefore && intoAfter) {
        const double towardBefore =
            profileSimilarity(episodes_[before].profile, episodes_[candidate].profile);
        const double towardAfter = profileSimilarity(episodes_[after].profile, episodes_[candidate].profile);
        target = towardAfter > towardBefore ? after : before;
      }
      merge(candidate, target);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < episodes_.size(); ++i) {
      if (!alive_[i]) continue;
      if (kept != i) episodes_[kept] = std::move(episodes_[i]);
      ++kept;
    }
    episodes_.resize(kept);
    return std::move(episodes_);
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  using CandidateKey = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::size_t>;

  // Whether neighbour n can take the short episode i.
  bool canAbsorb(std::size_t i, std::size_t n) const {
    const WorkingEpisode& episode = episodes_[i];
    const WorkingEpisode& neighbour = episodes_[n];
    if (!neighbour.evidence.hasContent()) return false;
    const WorkingEpisode& later = neighbour.first > episode.first ? neighbour : episode;
    if (later.boundaryBefore == TaskGroupBoundaryReason::hardGap) return false;
    if (rangesSplitPinned(day_, episode, neighbour)) return false;
    return scopesConflict(episode.evidence, neighbour.evidence) != std::optional<bool>(true);
  }

  bool isCandidate(std::size_t i) const {
    const WorkingEpisode& episode = episodes_[i];
    if (episode.span() >= configuration_.minEpisodeSpanMs || !episode.evidence.hasContent()) return false;
    return (previous_[i] != kNone && canAbsorb(i, previous_[i])) ||
           (next_[i] != kNone && canAbsorb(i, next_[i]));
  }

  void forget(std::size_t i) {
    if (keys_[i]) {
      candidates_.erase(*keys_[i]);
      keys_[i].reset();
    }
  }

  void rejudge(std::size_t i) {
    if (i == kNone) return;
    forget(i);
    if (!isCandidate(i)) return;
    const WorkingEpisode& episode = episodes_[i];
    CandidateKey key{std::max<std::int64_t>(episode.span(), 0), episode.start, episode.minBlockID, i};
    candidates_.insert(key);
    keys_[i] = key;
  }

  void merge(std::size_t candidate, std::size_t target) {
    for (std::size_t k = episodes_[candidate].first; k <= episodes_[candidate].last; ++k)
      day_.coalesced[k] = true;
    const std::size_t earlier = episodes_[candidate].first < episodes_[target].first ? candidate : target;
    const std::size_t later = earlier == candidate ? target : candidate;
    WorkingEpisode& kept = episodes_[earlier];
    WorkingEpisode& gone = episodes_[later];
    forget(later);
    kept.last = gone.last;
    kept.end = std::max(kept.end, gone.end);
    kept.minBlockID = std::min(kept.minBlockID, gone.minBlockID);
    // Merging is commutative: fold the smaller side into the larger.
    if (gone.evidence.titleDwell.size() + gone.evidence.exactIdentities.size() >
        kept.evidence.titleDwell.size() + kept.evidence.exactIdentities.size()) {
      std::swap(kept.evidence, gone.evidence);
      std::swap(kept.profile, gone.profile);
    }
    mergeEvidenceInto(kept.evidence, gone.evidence);
    mergeProfileInto(kept.profile, gone.profile);
    alive_[later] = false;
    const std::size_t after = next_[later];
    next_[earlier] = after;
    if (after != kNone) previous_[after] = earlier;
    rejudge(earlier);
    rejudge(previous_[earlier]);
    rejudge(next_[earlier]);
  }

  std::vector<WorkingEpisode> episodes_;
  DerivationDay& day_;
  const TaskGroupConfiguration& configuration_;
  std::vector<std::size_t> previous_;
  std::vector<std::size_t> next_;
  std::vector<bool> alive_;
  std::vector<std::optional<CandidateKey>> keys_;
  std::set<CandidateKey> candidates_;
};

void mergeScopesInto(CompatibilityScopes& into, const CompatibilityScopes& from) {
  into.streams.insert(from.streams.begin(), from.streams.end());
  into.repositories.insert(from.repositories.begin(), from.repositories.end());
  into.paths.insert(from.paths.begin(), from.paths.end());
}

}  // namespace

std::vector<WorkingEpisode> coalesceShortEpisodes(std::vector<WorkingEpisode> episodes, DerivationDay& day,
                                                  const TaskGroupConfiguration& configuration) {
  if (episodes.size() < 2) return episodes;
  return EpisodeCoalescer(std::move(episodes), day, configuration).run();
}

std::vector<WorkingEpisode> splitEpisodes(std::vector<WorkingEpisode> episodes, const DerivationDay& day,
                                          const TaskGroupConfiguration& configuration) {
  // Most days cut nothing: the input is returned as it is unless a cut is found.
  std::optional<std::vector<WorkingEpisode>> result;
  for (std::size_t e = 0; e < episodes.size(); ++e) {
    WorkingEpisode& episode = episodes[e];
    std::size_t pieceFirst = episode.first;
    TaskGroupBoundaryReason pieceReason = episode.boundaryBefore;
    CompatibilityScopes pieceScopes = day.features[episode.first].evidence.scopes;
    const auto startCutting = [&] {
      if (result) return;
      result.emplace();
      result->reserve(episodes.size() + 8);
      for (std::size_t k = 0; k < e; ++k) result->push_back(std::move(episodes[k]));
    };
    bool cut = false;
    for (std::size_t i = episode.first + 1; i <= episode.last; ++i) {
      const CompatibilityScopes& scopes = day.features[i].evidence.scopes;
      const bool conflict = scopesConflict(pieceScopes, scopes) == std::optional<bool>(true);
      const bool tooLong =
          day.observations[i].end - day.observations[pieceFirst].start > configuration.spanCapMs;
      if (conflict || tooLong) {
        startCutting();
        result->push_back(makeEpisode(day, pieceFirst, i - 1, pieceReason));
        cut = true;
        pieceFirst = i;
        pieceReason = conflict ? TaskGroupBoundaryReason::scopeConflict : TaskGroupBoundaryReason::spanCap;
        pieceScopes = CompatibilityScopes{};
      }
      mergeScopesInto(pieceScopes, scopes);
    }
    if (cut) {
      result->push_back(makeEpisode(day, pieceFirst, episode.last, pieceReason));
    } else if (result) {
      result->push_back(std::move(episode));
    }
  }
  if (result) return std::move(*result);
  return episodes;
}

}  // namespace orlune::TaskGroups
