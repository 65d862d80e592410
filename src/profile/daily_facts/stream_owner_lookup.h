#pragma once

#include <cstdint>
#include <optional>

namespace orlune {

// Which work stream owns a thing over a span of time: the one question the
// daily facts ask of the stream model's ownership.
class StreamOwnerLookup {
 public:
  virtual ~StreamOwnerLookup() = default;
  // The owning stream's id, or nullopt when no stream owns the thing then.
  virtual std::optional<std::int64_t> owner(std::int64_t thingID, std::int64_t start,
                                            std::int64_t end) const = 0;
};

}  // namespace orlune
