#pragma once

namespace orlune {

// The snapshot of which stream owns which thing over time, as the work-stream
// model loads it. The database upkeep only holds and passes it on; the stream
// model derives its own snapshot type from this one.
class StreamOwnership {
 public:
  virtual ~StreamOwnership() = default;
};

}  // namespace orlune
