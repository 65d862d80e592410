#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orlune {

class Connection;
class StreamOwnershipSnapshot;

// The days on which one stream was observed: days whose blocks were
// attributed to it.
struct StreamObservationHistory {
  std::vector<std::string> days;  // each once, newest first
  std::int64_t itemCount = 0;     // distinct things attributed on those days

  bool operator==(const StreamObservationHistory&) const = default;

  // Stream id to its history over every day up to upToDay (day keys compared
  // as text); a stream that owned no block is absent. Only the blocks of
  // things with a membership row are attributed. Walks the blocks with a
  // cursor; a thing that one stream owns outright is attributed without
  // looking at its blocks' spans. Throws the database error.
  static std::unordered_map<std::int64_t, StreamObservationHistory> fetchAll(
      Connection& db, std::string_view upToDay, const StreamOwnershipSnapshot& ownership);
};

}  // namespace orlune
