#pragma once

#include <cstdint>
#include <optional>

namespace orlune {

class Connection;

// The covered range of a calendar snapshot generation that is "ready" and
// has both bounds; nullopt for any other generation or none.
struct CraftReadySnapshot {
  std::int64_t coveredStart = 0;
  std::int64_t coveredEnd = 0;

  bool operator==(const CraftReadySnapshot&) const = default;

  static std::optional<CraftReadySnapshot> fetch(Connection& db, std::int64_t generation);
  // Whether [start, end) lies inside the covered range.
  bool covers(std::int64_t start, std::int64_t end) const {
    return coveredStart <= start && coveredEnd >= end;
  }
};

}  // namespace orlune
