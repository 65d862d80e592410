#include "platform/icalendar/icalendar_event_text.h"

#include <libical/ical.h>

#include <algorithm>

#include "base/unicode_text.h"

namespace orlune {

std::string icalendarTextPrefix(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  std::size_t end = maxBytes;
  // Back off continuation bytes so the cut lands before a whole sequence.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

namespace {

std::optional<std::string> boundedIcalendarText(const char* text, std::uint64_t maxTextBytes) {
  if (!text) return std::nullopt;
  return toNfc(icalendarTextPrefix(sanitizeUtf8(text), maxTextBytes));
}

IcalendarParticipant icalendarParticipantOf(icalproperty* property, const char* value,
                                            std::uint64_t maxTextBytes) {
  IcalendarParticipant participant;
  participant.address = boundedIcalendarText(value, maxTextBytes).value_or(std::string());
  if (auto* cn = icalproperty_get_first_parameter(property, ICAL_CN_PARAMETER)) {
    participant.name = boundedIcalendarText(icalparameter_get_cn(cn), maxTextBytes);
    if (participant.name && participant.name->empty()) participant.name.reset();
  }
  if (auto* partstat = icalproperty_get_first_parameter(property, ICAL_PARTSTAT_PARAMETER)) {
    switch (icalparameter_get_partstat(partstat)) {
      case ICAL_PARTSTAT_NEEDSACTION:
        participant.participation = IcalendarParticipation::pending;
        break;
      case ICAL_PARTSTAT_ACCEPTED:
        participant.participation = IcalendarParticipation::accepted;
        break;
      case ICAL_PARTSTAT_DECLINED:
        participant.participation = IcalendarParticipation::declined;
        break;
      case ICAL_PARTSTAT_TENTATIVE:
        participant.participation = IcalendarParticipation::tentative;
        break;
      case ICAL_PARTSTAT_DELEGATED:
        participant.participation = IcalendarParticipation::delegated;
        break;
      case ICAL_PARTSTAT_COMPLETED:
        participant.participation = IcalendarParticipation::completed;
        break;
      case ICAL_PARTSTAT_INPROCESS:
        participant.participation = IcalendarParticipation::inProcess;
        break;
      default:
        participant.participation = IcalendarParticipation::unknown;
        break;
    }
  }
  return participant;  // without PARTSTAT: pending, the default of the format
}

}  // namespace

IcalendarAvailability icalendarAvailability(icalcomponent* vevent) {
  for (auto* p = icalcomponent_get_first_property(vevent, ICAL_X_PROPERTY); p;
       p = icalcomponent_get_next_property(vevent, ICAL_X_PROPERTY)) {
    const char* name = icalproperty_get_x_name(p);
    if (!name || std::string_view(name) != "X-MICROSOFT-CDO-BUSYSTATUS") continue;
    const char* value = icalproperty_get_x(p);
    const std::string status = value ? toUppercase(sanitizeUtf8(value)) : std::string();
    if (status == "FREE") return IcalendarAvailability::free;
    if (status == "TENTATIVE") return IcalendarAvailability::tentative;
    if (status == "BUSY") return IcalendarAvailability::busy;
    if (status == "OOF") return IcalendarAvailability::unavailable;
  }
  if (auto* transp = icalcomponent_get_first_property(vevent, ICAL_TRANSP_PROPERTY)) {
    const auto value = icalproperty_get_transp(transp);
    if (value == ICAL_TRANSP_TRANSPARENT || value == ICAL_TRANSP_TRANSPARENTNOCONFLICT) {
      return IcalendarAvailability::free;
    }
  }
  return IcalendarAvailability::busy;
}

IcalendarEvent icalendarEventText(icalcomponent* vevent, std::uint64_t maxTextBytes) {
  IcalendarEvent event;
  const char* uid = icalcomponent_get_uid(vevent);
  event.uid = uid ? sanitizeUtf8(uid) : std::string();
  event.title = boundedIcalendarText(icalcomponent_get_summary(vevent), maxTextBytes);
  event.location = boundedIcalendarText(icalcomponent_get_location(vevent), maxTextBytes);
  event.notes = boundedIcalendarText(icalcomponent_get_description(vevent), maxTextBytes);
  if (auto* url = icalcomponent_get_first_property(vevent, ICAL_URL_PROPERTY)) {
    event.url = boundedIcalendarText(icalproperty_get_url(url), maxTextBytes);
  }
  event.cancelled = icalcomponent_get_status(vevent) == ICAL_STATUS_CANCELLED;
  event.availability = icalendarAvailability(vevent);
  for (auto* p = icalcomponent_get_first_property(vevent, ICAL_ATTENDEE_PROPERTY); p;
       p = icalcomponent_get_next_property(vevent, ICAL_ATTENDEE_PROPERTY)) {
    event.attendees.push_back(icalendarParticipantOf(p, icalproperty_get_attendee(p), maxTextBytes));
  }
  if (auto* organizer = icalcomponent_get_first_property(vevent, ICAL_ORGANIZER_PROPERTY)) {
    event.organizer = icalendarParticipantOf(organizer, icalproperty_get_organizer(organizer), maxTextBytes);
  }
  if (auto* recurrenceId = icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY)) {
    event.recurrenceId =
        std::string(icaltime_as_ical_string(icalproperty_get_datetime_with_component(recurrenceId, vevent)));
  }
  return event;
}

IcalendarSeriesTextBound boundIcalendarSeriesText(IcalendarEvent& event, std::uint64_t maxSeriesTextBytes) {
  const std::size_t occurrences = std::max<std::size_t>(event.occurrences.size(), 1);
  const std::uint64_t budget = maxSeriesTextBytes;
  if (icalendarTextBytes(event) * occurrences <= budget) return IcalendarSeriesTextBound::fits;
  const std::size_t fields = 4 + 2 * (event.attendees.size() + (event.organizer ? 1 : 0));
  const std::size_t share = std::max<std::size_t>(budget / (occurrences * fields), 64);
  auto cut = [share](std::optional<std::string>& text) {
    if (text && text->size() > share) text = icalendarTextPrefix(*text, share);
  };
  auto cutParticipant = [&](IcalendarParticipant& participant) {
    cut(participant.name);
    if (participant.address.size() > share)
      participant.address = icalendarTextPrefix(participant.address, share);
  };
  cut(event.title);
  cut(event.location);
  cut(event.notes);
  cut(event.url);
  for (auto& attendee : event.attendees) cutParticipant(attendee);
  if (event.organizer) cutParticipant(*event.organizer);
  return icalendarTextBytes(event) * occurrences > budget ? IcalendarSeriesTextBound::tooLarge
                                                          : IcalendarSeriesTextBound::shortened;
}

}  // namespace orlune
