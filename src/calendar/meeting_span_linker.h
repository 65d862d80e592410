#pragma once

#include <vector>

#include "database/derived_day_writers.h"

namespace orlune {

class Connection;

// Links every meeting span to the stored event that overlaps it most, inside
// the caller's write, and returns the intervals of the spans whose link
// changed, in span order. The day model provides the real one.
class MeetingSpanLinker {
 public:
  virtual ~MeetingSpanLinker() = default;
  virtual std::vector<MillisecondInterval> linkMeetingSpansToEvents(Connection& connection) = 0;
};

// Links nothing: for tools and tests that do not look at meeting spans.
class NoMeetingSpanLinker final : public MeetingSpanLinker {
 public:
  std::vector<MillisecondInterval> linkMeetingSpansToEvents(Connection&) override { return {}; }
};

}  // namespace orlune
