#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orlune {

// A thing that carries at least one anchor, as the stream linker reads it.
struct AnchoredThing {
  std::int64_t id = 0;
  std::string kind;  // as stored in `things.kind`
  std::optional<std::string> projectRoot;
  std::vector<std::string> anchors;  // in stored order
  bool operator==(const AnchoredThing&) const = default;
};

}  // namespace orlune
