#pragma once

#include <cstdint>
#include <optional>

#include "model/streams/stream_ownership.h"

namespace orlune::testing {

// The owner of a span worked out the long way, straight from the three
// public maps: every candidate walked, no shortcut and no index. Tests hold
// `StreamOwnershipSnapshot::owner` against it.
inline std::optional<std::int64_t> ownerByFullWalk(const StreamOwnershipSnapshot& ownership,
                                                   std::int64_t thing, std::int64_t start, std::int64_t end) {
  auto entry = ownership.candidatesByThing().find(thing);
  if (entry == ownership.candidatesByThing().end()) return std::nullopt;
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
  auto unguessed = ownership.unguessedBeforeByThing().find(thing);
  if (unguessed != ownership.unguessedBeforeByThing().end() && start < unguessed->second) return std::nullopt;
  auto fallback = ownership.fallbackByThing().find(thing);
  if (fallback != ownership.fallbackByThing().end()) return fallback->second;
  return std::nullopt;
}

}  // namespace orlune::testing
