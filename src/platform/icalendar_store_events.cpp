#include "platform/icalendar_store_events.h"

#include "base/unicode_text.h"

namespace orlune {

namespace {

StoreAvailability icalendarStoreAvailability(IcalendarAvailability availability) {
  switch (availability) {
    case IcalendarAvailability::busy:
      return StoreAvailability::busy;
    case IcalendarAvailability::free:
      return StoreAvailability::free;
    case IcalendarAvailability::tentative:
      return StoreAvailability::tentative;
    case IcalendarAvailability::unavailable:
      return StoreAvailability::unavailable;
  }
  return StoreAvailability::busy;
}

StoreParticipantStatus icalendarStoreParticipation(IcalendarParticipation participation) {
  switch (participation) {
    case IcalendarParticipation::unknown:
      return StoreParticipantStatus::unknown;
    case IcalendarParticipation::pending:
      return StoreParticipantStatus::pending;
    case IcalendarParticipation::accepted:
      return StoreParticipantStatus::accepted;
    case IcalendarParticipation::declined:
      return StoreParticipantStatus::declined;
    case IcalendarParticipation::tentative:
      return StoreParticipantStatus::tentative;
    case IcalendarParticipation::delegated:
      return StoreParticipantStatus::delegated;
    case IcalendarParticipation::completed:
      return StoreParticipantStatus::completed;
    case IcalendarParticipation::inProcess:
      return StoreParticipantStatus::inProcess;
  }
  return StoreParticipantStatus::unknown;
}

}  // namespace

std::string normalizedOwnAddress(std::string_view address) {
  std::string value = toLowercase(trimWhitespaceAndNewlines(std::string(address)));
  if (value.rfind("mailto:", 0) == 0) value.erase(0, 7);
  return trimWhitespaceAndNewlines(value);
}

IcalendarStoreEvents::IcalendarStoreEvents(const std::set<std::string>& ownAddresses) {
  for (const auto& address : ownAddresses) {
    std::string value = normalizedOwnAddress(address);
    if (!value.empty()) ownAddresses_.insert(std::move(value));
  }
}

void IcalendarStoreEvents::append(const IcalendarEvent& read,
                                  const std::shared_ptr<const StoreCalendar>& calendar,
                                  const std::string& uid, std::int64_t windowStart, std::int64_t windowEnd,
                                  std::vector<StoreEvent>& out) const {
  const std::string base = calendar->identifier + "/" + uid;
  std::optional<StoreEvent> shared;  // built once, copied per occurrence
  for (const auto& occurrence : read.occurrences) {
    if (occurrence.startMs > windowEnd || occurrence.endMs < windowStart) continue;
    if (!shared) shared = templateOf(read, calendar, uid, base);
    StoreEvent event = *shared;
    event.startMs = occurrence.startMs;
    event.endMs = occurrence.endMs;
    event.occurrenceDateMs = occurrence.occurrenceDateMs;
    out.push_back(std::move(event));
  }
}

StoreParticipant IcalendarStoreEvents::participantOf(const IcalendarParticipant& read) const {
  StoreParticipant participant;
  participant.name = read.name;
  participant.url = read.address;
  participant.status = icalendarStoreParticipation(read.participation);
  participant.isCurrentUser = ownAddresses_.count(normalizedOwnAddress(read.address)) != 0;
  return participant;
}

StoreEvent IcalendarStoreEvents::templateOf(const IcalendarEvent& read,
                                            const std::shared_ptr<const StoreCalendar>& calendar,
                                            const std::string& uid, const std::string& base) const {
  StoreEvent event;
  event.externalIdentifier = uid;
  event.calendarItemIdentifier = base;
  event.eventIdentifier = read.recurrenceId ? base + "#" + *read.recurrenceId : base;
  event.calendar = calendar;
  event.title = read.title;
  event.location = read.location;
  event.notes = read.notes;
  event.url = read.url;
  event.cancelled = read.cancelled;
  event.availability = icalendarStoreAvailability(read.availability);
  event.attendees.reserve(read.attendees.size());
  for (const auto& attendee : read.attendees) event.attendees.push_back(participantOf(attendee));
  if (read.organizer) event.organizer = participantOf(*read.organizer);
  event.isAllDay = read.allDay;
  event.hasRecurrenceRules = read.hasRecurrenceRules;
  return event;
}

}  // namespace orlune
