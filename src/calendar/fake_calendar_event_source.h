#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "calendar/calendar_event_source.h"

namespace orlune {

// A calendar source for tests. Access is answered at once from the flags;
// fetches wait until the test completes them, unless `autoOutcome` is set.
class FakeCalendarEventSource final : public CalendarEventSource {
 public:
  bool accessHeld = true;     // ensureAccess
  bool grantsRequest = true;  // requestAccess
  std::optional<CalendarFetchOutcome> autoOutcome;
  int accessRequests = 0;
  int accessChecks = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> fetchWindows;

  void requestAccess(std::function<void(bool)> done) override {
    ++accessRequests;
    done(grantsRequest);
  }
  void ensureAccess(std::function<void(bool)> done) override {
    ++accessChecks;
    done(accessHeld);
  }
  void fetchEvents(std::int64_t startMs, std::int64_t endMs,
                   std::function<void(CalendarFetchOutcome)> done) override {
    fetchWindows.emplace_back(startMs, endMs);
    if (autoOutcome) {
      done(*autoOutcome);
      return;
    }
    pendingFetches_.push_back(std::move(done));
  }

  std::size_t pendingFetchCount() const { return pendingFetches_.size(); }
  // Answers the oldest waiting fetch; false when none waits.
  bool completeFetch(CalendarFetchOutcome outcome) {
    if (pendingFetches_.empty()) return false;
    auto done = std::move(pendingFetches_.front());
    pendingFetches_.pop_front();
    done(std::move(outcome));
    return true;
  }

 private:
  std::deque<std::function<void(CalendarFetchOutcome)>> pendingFetches_;
};

}  // namespace orlune
