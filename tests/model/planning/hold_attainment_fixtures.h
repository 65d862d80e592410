#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database/records/block.h"
#include "model/streams/stream_ownership.h"

namespace orlune::attainment_testing {

inline constexpr std::int64_t kAttainMinute = 60'000;
inline constexpr std::int64_t kAttainHour = 3'600'000;
// 2025-01-07 (a Tuesday) 00:00 UTC.
inline constexpr std::int64_t kAttainDayStart = 1'736'208'000'000;
inline constexpr const char* kAttainDay = "2025-01-07";

inline std::int64_t attainAt(double hours) {
  return kAttainDayStart + static_cast<std::int64_t>(hours * static_cast<double>(kAttainHour));
}

// A block of an application, with the given thing and site.
inline Block attainBlock(std::int64_t start, std::int64_t end, std::string bundleID = "com.editor",
                         std::optional<std::int64_t> thingID = std::nullopt,
                         std::optional<std::string> site = std::nullopt) {
  static std::int64_t nextID = 1;
  Block block;
  block.id = nextID++;
  block.start = start;
  block.end = end;
  // Saturated, so that fixtures may use the ends of the 64-bit range.
  std::int64_t span = 0;
  block.durationMs = end <= start ? 0 : __builtin_sub_overflow(end, start, &span) ? INT64_MAX : span;
  block.bundleID = std::move(bundleID);
  block.appName = block.bundleID;
  block.thingID = thingID;
  block.siteDomain = std::move(site);
  return block;
}

// Things 1–9 belong, at every time, to the stream of the same number times
// ten (thing 1 to stream 10, …).
inline StreamOwnershipSnapshot attainOwnership() {
  StreamOwnershipSnapshot::CandidatesByThing candidates;
  for (std::int64_t thing = 1; thing <= 9; ++thing) {
    StreamOwnershipSnapshot::Candidate candidate;
    candidate.streamID = thing * 10;
    candidates[thing] = {candidate};
  }
  return StreamOwnershipSnapshot(std::move(candidates), {}, {}, {});
}

}  // namespace orlune::attainment_testing
