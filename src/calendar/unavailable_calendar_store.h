#pragma once

#include "calendar/calendar_store.h"

namespace orlune {

// A calendar store that may never be read or written: access is denied and
// asking for it changes nothing. Stands in for calendars whose folder was
// refused, so that every sync records them as unavailable.
class UnavailableCalendarStore final : public CalendarStore {
 public:
  CalendarAuthorization authorizationStatus() override { return CalendarAuthorization::denied; }
  bool requestFullAccess() override { return false; }
  void reset() override {}
  std::optional<std::vector<StoreEvent>> events(std::int64_t, std::int64_t) override { return std::nullopt; }
  std::shared_ptr<const StoreCalendar> defaultCalendarForNewEvents() override { return nullptr; }
  std::shared_ptr<const StoreCalendar> calendar(const std::string&) override { return nullptr; }
  StoreEventLookup event(const std::string&) override { return {.event = std::nullopt, .failed = true}; }
  std::optional<std::string> saveNewEvent(const StoreNewEvent&) override { return std::nullopt; }
};

}  // namespace orlune
