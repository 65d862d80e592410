#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_store.h"
#include "platform/icalendar/icalendar_records.h"

namespace orlune {

// The events this system reads as iCalendar (calendar folders, the
// desktop's calendar service) as the calendar store holds them, one
// StoreEvent per occurrence. An event is "<calendar>/<UID>", with "#" and
// its RECURRENCE-ID for an overridden occurrence, so one invitation kept
// in two calendars is two events; the external identifier is the UID.
// Attendees and organisers with one of the user's own addresses are the
// current user.
class IcalendarStoreEvents {
 public:
  // Addresses in any case, with or without "mailto:".
  explicit IcalendarStoreEvents(const std::set<std::string>& ownAddresses);

  // Appends the occurrences that overlap [windowStart, windowEnd].
  void append(const IcalendarEvent& read, const std::shared_ptr<const StoreCalendar>& calendar,
              const std::string& uid, std::int64_t windowStart, std::int64_t windowEnd,
              std::vector<StoreEvent>& out) const;

 private:
  StoreParticipant participantOf(const IcalendarParticipant& read) const;
  StoreEvent templateOf(const IcalendarEvent& read, const std::shared_ptr<const StoreCalendar>& calendar,
                        const std::string& uid, const std::string& base) const;

  std::set<std::string> ownAddresses_;
};

// An address as the user's own addresses are compared: lower case, without
// "mailto:" and surrounding white space.
std::string normalizedOwnAddress(std::string_view address);

}  // namespace orlune
