#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/calendar.h"

namespace orlune {

// Keys long runs of instants without calendar work: it caches the bounds of
// the last day it keyed, so instants of that day cost two comparisons. The
// calendar (and its zone) is fixed at creation. A plain value: each user holds
// its own copy and never shares one between threads while updating it.
class LocalDayResolver {
 public:
  // Half-open [start, end) in epoch milliseconds.
  struct Bounds {
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool operator==(const Bounds&) const = default;
  };

  explicit LocalDayResolver(Calendar calendar) : calendar_(std::move(calendar)) {}

  std::string dayKey(std::int64_t epochMs) { return keyOf(epochMs); }
  // The same key without a copy, valid until the next instant is keyed.
  const std::string& keyOf(std::int64_t epochMs) {
    if (!bounds_ || epochMs < bounds_->start || epochMs >= bounds_->end) recompute(epochMs);
    return label_;
  }

  const Calendar& calendar() const { return calendar_; }
  const std::optional<Bounds>& bounds() const { return bounds_; }
  const std::string& label() const { return label_; }

 private:
  void recompute(std::int64_t epochMs);

  Calendar calendar_;
  std::optional<Bounds> bounds_;
  std::string label_;
};

}  // namespace orlune
