#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "database/records/block.h"
#include "database/upkeep/stream_ownership.h"

namespace orlune {

class Connection;

// A move of attention between two neighbouring owned blocks of a day.
struct StreamTransition {
  enum class Kind { streamSwitch, withinStreamMove };
  Kind kind = Kind::streamSwitch;
  std::int64_t start = 0;  // start of the block the attention moved to
  bool operator==(const StreamTransition&) const = default;
};

// What the day model asks of the work-stream model: loading the ownership
// of things, the owning stream of one thing over a span, and the day's
// transitions. The work-stream model implements it over its own snapshot.
class StreamOwnershipReader {
 public:
  virtual ~StreamOwnershipReader() = default;
  // The stored ownership; throws the database error.
  virtual std::shared_ptr<const StreamOwnership> load(Connection& connection) const = 0;
  // The stream that owned the thing over [start, end], or nullopt.
  virtual std::optional<std::int64_t> owner(const StreamOwnership& ownership, std::int64_t thingID,
                                            std::int64_t start, std::int64_t end) const = 0;
  // The transitions between neighbouring owned blocks (blocks in any order),
  // in time order.
  virtual std::vector<StreamTransition> transitions(const std::vector<Block>& blocks,
                                                    const StreamOwnership& ownership) const = 0;
};

}  // namespace orlune
