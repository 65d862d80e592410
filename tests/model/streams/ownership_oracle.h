#pragma once

#include <cstdint>
#include <optional>

#include "model/streams/stream_ownership.h"

namespace orlune::testing {

// A snapshot's facts as the plain maps it rebuilds them into (once: each
// rebuild walks the whole index).
struct OwnershipFacts {
  explicit OwnershipFacts(const StreamOwnershipSnapshot& ownership)
      : candidates(ownership.candidatesByThing()),
        fallbacks(ownership.fallbackByThing()),
        unguessedBefore(ownership.unguessedBeforeByThing()) {}

  StreamOwnershipSnapshot::CandidatesByThing candidates;
  StreamOwnershipSnapshot::StreamByThing fallbacks;
  StreamOwnershipSnapshot::TimeByThing unguessedBefore;
};

// The owner of a span worked out the long way, straight from the three
// maps: every candidate walked, no shortcut and no index. Tests hold
// `StreamOwnershipSnapshot::owner` against it.
inline std::optional<std::int64_t> ownerByFullWalk(const OwnershipFacts& facts, std::int64_t thing,
                                                   std::int64_t start, std::int64_t end) {
  auto entry = facts.candidates.find(thing);
  if (entry == facts.candidates.end()) return std::nullopt;
  const StreamOwnershipSnapshot::Candidate* best = nullptr;
  auto distanceOf = [&](std::int64_t ts) -> std::uint64_t {
    if (ts < start) return static_cast<std::uint64_t>(start - ts);
    if (ts > end) return static_cast<std::uint64_t>(ts - end);
    return 0;
  };
  for (const auto& candidate : entry->second) {
    const bool covers = !candidate.intervalStart || !candidate.intervalEnd ||
                        (*candidate.intervalStart <= start && end <= *candidate.intervalEnd);
    if (!covers) continue;
    if (best == nullptr) {
      best = &candidate;
      continue;
    }
    const int rank = static_cast<int>(candidate.method);
    const int bestRank = static_cast<int>(best->method);
    const bool better =
        rank < bestRank ||
        (rank == bestRank &&
         (distanceOf(candidate.ts) < distanceOf(best->ts) ||
          (distanceOf(candidate.ts) == distanceOf(best->ts) && candidate.streamID < best->streamID)));
    if (better) best = &candidate;
  }
  if (best != nullptr) return best->streamID;
  auto unguessed = facts.unguessedBefore.find(thing);
  if (unguessed != facts.unguessedBefore.end() && start < unguessed->second) return std::nullopt;
  auto fallback = facts.fallbacks.find(thing);
  if (fallback != facts.fallbacks.end()) return fallback->second;
  return std::nullopt;
}

}  // namespace orlune::testing
