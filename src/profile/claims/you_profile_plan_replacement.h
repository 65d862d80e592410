#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace orlune {

// What took a slipped planned block's place. Ordered by kind in declared
// order, and two streams by ascending id.
struct YouProfilePlanReplacement {
  enum class Kind { meetingRanOver, otherMeeting, stream, otherWork, messaging, personal, nothingRecorded };
  Kind kind = Kind::nothingRecorded;
  std::optional<std::int64_t> streamID;  // only for Kind::stream

  static YouProfilePlanReplacement of(Kind kind) { return {kind, std::nullopt}; }
  static YouProfilePlanReplacement stream(std::int64_t id) { return {Kind::stream, id}; }

  bool operator==(const YouProfilePlanReplacement&) const = default;
  auto operator<=>(const YouProfilePlanReplacement&) const = default;
};

}  // namespace orlune
