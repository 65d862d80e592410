#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orlune {

// A tool or stream that newly took a real share of the week, or dropped out
// of it, and stayed that way.
struct YouProfileToolChange {
  enum class Kind { tool, stream };         // "tool", "stream"
  enum class Direction { arrived, faded };  // "arrived", "faded"

  std::string key;  // stream keys are "stream:" and the stream id
  std::string name;
  Kind kind = Kind::tool;
  Direction direction = Direction::arrived;
  std::string since;  // Monday of the change week
  std::int64_t weeklyMs = 0;
  std::vector<std::string> days;  // every recorded day of the examined weeks
  int weekCount = 0;
  bool operator==(const YouProfileToolChange&) const = default;
};

}  // namespace orlune
