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
  // The hold operations answer at once with these, and note what they got.
  std::optional<CalendarPreparedHoldWrite> preparedHold;
  CalendarHoldWriteOutcome writeOutcome =
      CalendarHoldWriteOutcome::of(CalendarHoldWriteOutcome::Kind::unavailable);
  CalendarHoldLocateOutcome locateOutcome =
      CalendarHoldLocateOutcome::of(CalendarHoldLocateOutcome::Kind::unavailable);
  CalendarHoldVerifyOutcome verifyOutcome =
      CalendarHoldVerifyOutcome::of(CalendarHoldVerifyOutcome::Kind::unavailable);
  std::vector<CalendarHoldPreparationRequest> preparations;
  std::vector<CalendarPreparedHoldWrite> writes;
  std::vector<CalendarMarkerBinding> locates;
  std::vector<std::pair<std::string, CalendarMarkerBinding>> verifications;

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

  void prepareHoldWrite(CalendarHoldPreparationRequest request,
                        std::function<void(std::optional<CalendarPreparedHoldWrite>)> done) override {
    preparations.push_back(std::move(request));
    done(preparedHold);
  }
  void writeHold(CalendarPreparedHoldWrite write,
                 std::function<void(CalendarHoldWriteOutcome)> done) override {
    writes.push_back(std::move(write));
    done(writeOutcome);
  }
  void locateHold(CalendarMarkerBinding binding,
                  std::function<void(CalendarHoldLocateOutcome)> done) override {
    locates.push_back(std::move(binding));
    done(locateOutcome);
  }
  void verifyHold(std::string eventIdentifier, CalendarMarkerBinding binding,
                  std::function<void(CalendarHoldVerifyOutcome)> done) override {
    verifications.emplace_back(std::move(eventIdentifier), std::move(binding));
    done(verifyOutcome);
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
