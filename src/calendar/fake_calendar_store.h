#pragma once

#include <atomic>
#include <mutex>

#include "calendar/calendar_store.h"

namespace orlune {

// A calendar store in memory for tests: the events are returned when they
// overlap the asked window (recurring events are given already expanded).
class FakeCalendarStore final : public CalendarStore {
 public:
  struct State {
    CalendarAuthorization authorization = CalendarAuthorization::fullAccess;
    bool grantsRequest = true;  // what requestFullAccess answers (and then the status)
    std::vector<StoreEvent> events;
    std::shared_ptr<const StoreCalendar> defaultCalendar;
    std::vector<std::shared_ptr<const StoreCalendar>> calendars;  // found by identifier
    bool refusesSaves = false;
    bool failsReads = false;           // events() and event() fail
    bool throwsOnRead = false;         // events() throws std::bad_alloc, as an exhausted heap would
    std::vector<StoreNewEvent> saved;  // every save asked for, refused ones too
    int resets = 0;
    int requests = 0;
    int fetches = 0;
    int cancels = 0;
  };

  explicit FakeCalendarStore(std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>(),
                             std::shared_ptr<State> state = std::make_shared<State>())
      : mutex_(std::move(mutex)), state_(std::move(state)) {}

  // Shared state: stores made over the same state see the same calendars.
  std::shared_ptr<State> state() const { return state_; }
  std::shared_ptr<std::mutex> mutex() const { return mutex_; }

  CalendarAuthorization authorizationStatus() override;
  bool requestFullAccess() override;
  void reset() override;
  std::optional<std::vector<StoreEvent>> events(std::int64_t startMs, std::int64_t endMs) override;
  std::shared_ptr<const StoreCalendar> defaultCalendarForNewEvents() override;
  std::shared_ptr<const StoreCalendar> calendar(const std::string& identifier) override;
  StoreEventLookup event(const std::string& identifier) override;
  // A saved event joins `events` with the identifier "saved-" and a number.
  std::optional<std::string> saveNewEvent(const StoreNewEvent& event) override;
  void cancel() override;

 private:
  std::shared_ptr<std::mutex> mutex_;
  std::shared_ptr<State> state_;
};

// Change signals a test fires by hand.
class FakeCalendarChangeSignals final : public CalendarChangeSignals {
 public:
  void start(std::function<void()> onStoreChanged, std::function<void()> onTimeZoneChanged) override;
  void stop() override;
  void fireStoreChanged();
  void fireTimeZoneChanged();
  int starts() const;
  bool running() const;

 private:
  mutable std::mutex mutex_;
  std::function<void()> storeChanged_;
  std::function<void()> timeZoneChanged_;
  int starts_ = 0;
};

}  // namespace orlune
