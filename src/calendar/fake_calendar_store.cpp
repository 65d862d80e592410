#include "calendar/fake_calendar_store.h"

#include <new>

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

std::optional<std::vector<StoreEvent>> FakeCalendarStore::events(std::int64_t startMs, std::int64_t endMs) {
  std::lock_guard lock(*mutex_);
  ++state_->fetches;
  if (state_->throwsOnRead) throw std::bad_alloc();
  if (state_->failsReads) return std::nullopt;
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

std::shared_ptr<const StoreCalendar> FakeCalendarStore::calendar(const std::string& identifier) {
  std::lock_guard lock(*mutex_);
  for (const auto& calendar : state_->calendars) {
    if (calendar && calendar->identifier == identifier) return calendar;
  }
  return nullptr;
}

StoreEventLookup FakeCalendarStore::event(const std::string& identifier) {
  std::lock_guard lock(*mutex_);
  if (state_->failsReads) return {std::nullopt, true};
  for (const auto& event : state_->events) {
    if (event.eventIdentifier.value_or(event.calendarItemIdentifier) == identifier) return {event, false};
  }
  return {};
}

std::optional<std::string> FakeCalendarStore::saveNewEvent(const StoreNewEvent& event) {
  std::lock_guard lock(*mutex_);
  state_->saved.push_back(event);
  if (state_->refusesSaves) return std::nullopt;
  StoreEvent stored;
  stored.eventIdentifier = "saved-" + std::to_string(state_->saved.size());
  stored.calendarItemIdentifier = *stored.eventIdentifier;
  stored.calendar = event.calendar;
  stored.title = event.title;
  stored.startMs = event.startMs;
  stored.endMs = event.endMs;
  stored.availability = event.availability;
  stored.url = event.url;
  state_->events.push_back(stored);
  return stored.eventIdentifier;
}

void FakeCalendarStore::cancel() {
  std::lock_guard lock(*mutex_);
  ++state_->cancels;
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
