#pragma once

#include <cstdint>
#include <string>

namespace orlune {

// A copy from one thing pasted into another, both ends resolved to things.
struct CopyEdge {
  std::int64_t id = 0;
  std::int64_t ts = 0;
  std::string day;
  std::int64_t fromThing = 0;
  std::int64_t toThing = 0;
  bool operator==(const CopyEdge&) const = default;
};

}  // namespace orlune
