#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orlune {

// One thing's totals over a day's blocks, as the day's top-things query
// gives them (ordered by total time, descending). Only the fields the day
// summary reads.
struct ThingSummary {
  std::int64_t thingID = 0;
  std::string label;
  std::string bundleID;
  std::string appName;
  std::optional<std::string> appPath;
  std::optional<std::string> siteDomain;
  std::int64_t totalMs = 0;
  std::int64_t sessions = 0;

  bool operator==(const ThingSummary&) const = default;
};

}  // namespace orlune
