#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/planning/craft_hold_calendar.h"

namespace orlune {

// A calendar for tests: answers from fields the test sets and records every
// request. A written hold is kept as an event of its own until the test
// removes it.
class FakeCraftHoldCalendar : public CraftHoldCalendar {
 public:
  CalendarTruthState state;  // the answer of every sync
  bool enabled = true;
  std::optional<CalendarHoldWriteOutcome::Kind> writeKind;  // nothing: written
  std::optional<CalendarHoldLocateOutcome> locateAnswer;    // nothing: search the events
  std::optional<CalendarHoldVerifyOutcome> verifyAnswer;    // nothing: check the events
  std::function<void()> beforeWrite;                        // runs inside writeHold

  std::vector<CalendarSnapshotRequest> syncs;
  std::vector<CalendarHoldPreparationRequest> preparations;
  std::vector<CalendarPreparedHoldWrite> writes;
  std::vector<CalendarMarkerBinding> lookups;
  std::vector<std::string> verifications;
  // Events in the calendar: identifier to the binding it carries.
  std::map<std::string, CalendarMarkerBinding> events;

  CalendarTruthState syncNow(CalendarSnapshotRequest request) override {
    syncs.push_back(request);
    return state;
  }
  std::optional<CalendarPreparedHoldWrite> prepareHoldWrite(
      const CalendarHoldPreparationRequest& request) override {
    preparations.push_back(request);
    if (!enabled || state.status != CalendarTruthStatus::ready || !state.writeQualification.qualified) {
      return std::nullopt;
    }
    return CalendarPreparedHoldWrite{
        request.title, {request.markerNonce.rawValue, "cal", "src", request.start, request.end}};
  }
  CalendarHoldWriteOutcome writeHold(const CalendarPreparedHoldWrite& write) override {
    writes.push_back(write);
    if (beforeWrite) {
      const auto hook = beforeWrite;  // the hook may replace itself
      hook();
    }
    if (!enabled) return CalendarHoldWriteOutcome::of(CalendarHoldWriteOutcome::Kind::unavailable);
    const auto kind = writeKind.value_or(CalendarHoldWriteOutcome::Kind::written);
    if (kind == CalendarHoldWriteOutcome::Kind::rejected ||
        kind == CalendarHoldWriteOutcome::Kind::unavailable) {
      return CalendarHoldWriteOutcome::of(kind);
    }
    // A failed save may still have stored the event.
    const std::string identifier = "event-" + std::to_string(writes.size());
    events[identifier] = write.binding;
    if (kind == CalendarHoldWriteOutcome::Kind::failed) return CalendarHoldWriteOutcome::of(kind);
    return CalendarHoldWriteOutcome::written(identifier);
  }
  CalendarHoldLocateOutcome locateHold(const CalendarMarkerBinding& binding) override {
    lookups.push_back(binding);
    if (locateAnswer) return *locateAnswer;
    if (!enabled) return CalendarHoldLocateOutcome::of(CalendarHoldLocateOutcome::Kind::unavailable);
    std::vector<std::string> found;
    for (const auto& [identifier, carried] : events) {
      if (carried.nonce == binding.nonce) found.push_back(identifier);
    }
    if (found.empty()) return CalendarHoldLocateOutcome::of(CalendarHoldLocateOutcome::Kind::notFound);
    if (found.size() > 1) return CalendarHoldLocateOutcome::of(CalendarHoldLocateOutcome::Kind::conflict);
    return CalendarHoldLocateOutcome::found(found.front());
  }
  CalendarHoldVerifyOutcome verifyHold(const std::string& eventIdentifier,
                                       const CalendarMarkerBinding& binding) override {
    verifications.push_back(eventIdentifier);
    if (verifyAnswer) return *verifyAnswer;
    if (!enabled) return CalendarHoldVerifyOutcome::of(CalendarHoldVerifyOutcome::Kind::unavailable);
    const auto it = events.find(eventIdentifier);
    if (it == events.end()) return CalendarHoldVerifyOutcome::of(CalendarHoldVerifyOutcome::Kind::missing);
    if (it->second != binding)
      return CalendarHoldVerifyOutcome::of(CalendarHoldVerifyOutcome::Kind::mismatch);
    return CalendarHoldVerifyOutcome::verified(eventIdentifier);
  }
  bool calendarEnabled() override { return enabled; }
};

}  // namespace orlune
