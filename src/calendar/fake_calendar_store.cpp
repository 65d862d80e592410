#include "calendar/fake_calendar_store.h"

namespace orlune {

CalendarAuthorization FakeCalendarStore::authorizationStatus() {
  std::lock_guard lock(*mutex_);
  return state_->authorization;
}

bool FakeCalendarStore::requestFullAccess() {
  std::lock_guard lock(*mutex_);
  ++state_->requests;
  if (state_->grantsRequest) state_->authorization = CalendarAuthorization::fullAccess;
  return state_->grantsRequest;
}

void FakeCalendarStore::reset() {
  std::lock_guard lock(*mutex_);
  ++state_->resets;
}

std::vector<StoreEvent> FakeCalendarStore::events(std::int64_t startMs, std::int64_t endMs) {
  std::lock_guard lock(*mutex_);
  ++state_->fetches;
  std::vector<StoreEvent> out;
  for (const auto& event : state_->events) {
    if (event.startMs <= endMs && event.endMs >= startMs) out.push_back(event);
  }
  return out;
}

std::shared_ptr<const StoreCalendar> FakeCalendarStore::defaultCalendarForNewEvents() {
  std::lock_guard lock(*mutex_);
  return state_->defaultCalendar;
}

void FakeCalendarChangeSignals::start(std::function<void()> onStoreChanged,
                                      std::function<void()> onTimeZoneChanged) {
  std::lock_guard lock(mutex_);
  storeChanged_ = std::move(onStoreChanged);
  timeZoneChanged_ = std::move(onTimeZoneChanged);
  ++starts_;
}

void FakeCalendarChangeSignals::stop() {
  std::lock_guard lock(mutex_);
  storeChanged_ = nullptr;
  timeZoneChanged_ = nullptr;
}

void FakeCalendarChangeSignals::fireStoreChanged() {
  std::function<void()> fn;
  {
    std::lock_guard lock(mutex_);
    fn = storeChanged_;
  }
  if (fn) fn();
}

void FakeCalendarChangeSignals::fireTimeZoneChanged() {
  std::function<void()> fn;
  {
    std::lock_guard lock(mutex_);
    fn = timeZoneChanged_;
  }
  if (fn) fn();
}

int FakeCalendarChangeSignals::starts() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

bool FakeCalendarChangeSignals::running() const {
  std::lock_guard lock(mutex_);
  return static_cast<bool>(storeChanged_);
}

}  // namespace orlune
