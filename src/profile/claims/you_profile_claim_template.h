#pragma once

#include <map>
#include <string>

namespace orlune {

// What the narration needs to phrase a stored claim again: a template key
// (the finding family, possibly with a variant suffix) and named facts,
// numbers written as decimal integers.
struct YouProfileClaimTemplate {
  std::string key;
  std::map<std::string, std::string> values;
  bool operator==(const YouProfileClaimTemplate&) const = default;
};

}  // namespace orlune
