#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace orlune {

// The plan labels of planned blocks (day key → block index → label id) and
// the label names by id. An empty one is valid.
struct YouProfilePlanLabelSource {
  std::map<std::string, std::map<int, std::int64_t>> blockLabels;
  std::map<std::int64_t, std::string> names;
  bool operator==(const YouProfilePlanLabelSource&) const = default;
};

}  // namespace orlune
