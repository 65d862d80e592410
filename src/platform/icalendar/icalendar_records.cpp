#include "platform/icalendar/icalendar_records.h"

namespace orlune {

std::size_t icalendarTextBytes(const IcalendarEvent& event) {
  auto size = [](const std::optional<std::string>& text) { return text ? text->size() : 0; };
  auto participant = [&](const IcalendarParticipant& p) { return size(p.name) + p.address.size(); };
  std::size_t bytes = size(event.title) + size(event.location) + size(event.notes) + size(event.url);
  for (const auto& attendee : event.attendees) bytes += participant(attendee);
  if (event.organizer) bytes += participant(*event.organizer);
  return bytes;
}

}  // namespace orlune
