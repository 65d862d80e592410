#include "platform/icalendar/icalendar_new_event.h"

#include <libical/ical.h>

#include <ctime>
#include <memory>

#include "base/unicode_text.h"

namespace orlune {

namespace {

struct NewIcalendarComponentFree {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};

struct NewIcalendarTextFree {
  void operator()(char* text) const { icalmemory_free_buffer(text); }
};

}  // namespace

std::string icalendarNewEventText(const IcalendarNewEvent& event) {
  auto* utc = icaltimezone_get_utc_timezone();
  std::unique_ptr<icalcomponent, NewIcalendarComponentFree> calendar(
      icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Orlune//Orlune//EN"));
  icalcomponent* vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
  icalcomponent_add_property(vevent, icalproperty_new_uid(event.uid.c_str()));
  icalcomponent_add_property(
      vevent, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(::time(nullptr), 0, utc)));
  icalcomponent_add_property(vevent, icalproperty_new_dtstart(icaltime_from_timet_with_zone(
                                         static_cast<time_t>(event.startMs / 1000), 0, utc)));
  icalcomponent_add_property(vevent, icalproperty_new_dtend(icaltime_from_timet_with_zone(
                                         static_cast<time_t>(event.endMs / 1000), 0, utc)));
  const std::string title = sanitizeUtf8(event.title);
  icalcomponent_add_property(vevent, icalproperty_new_summary(title.c_str()));
  icalcomponent_add_property(
      vevent, icalproperty_new_transp(event.free ? ICAL_TRANSP_TRANSPARENT : ICAL_TRANSP_OPAQUE));
  if (event.url) icalcomponent_add_property(vevent, icalproperty_new_url(event.url->c_str()));
  icalcomponent_add_component(calendar.get(), vevent);
  std::unique_ptr<char, NewIcalendarTextFree> text(icalcomponent_as_ical_string_r(calendar.get()));
  return text ? std::string(text.get()) : std::string();
}

}  // namespace orlune
