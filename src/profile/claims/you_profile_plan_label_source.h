#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace orlune {

struct YouProfilePlansSource;

// The plan labels of planned blocks (day key → block index → label id) and
// the label names by id. An empty one is valid.
struct YouProfilePlanLabelSource {
  std::map<std::string, std::map<int, std::int64_t>> blockLabels;
  std::map<std::int64_t, std::string> names;
  bool operator==(const YouProfilePlanLabelSource&) const = default;

  // The labelled blocks of the plans source (days without one left out) and
  // its label names.
  static YouProfilePlanLabelSource fromPlans(const YouProfilePlansSource& plans);
};

}  // namespace orlune
