#include "platform/vdir_calendar_store.h"

#include <libical/ical.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <system_error>

#include "base/bounded_file.h"
#include "base/calendar.h"
#include "base/file_writing.h"
#include "base/logger.h"
#include "base/unicode_text.h"
#include "calendar/calendar_color.h"
#include "calendar/calendar_hold_marker.h"
#include "platform/vdir_source_signals.h"

namespace orlune {

namespace fs = std::filesystem;

namespace {

void setUpLibicalOnce() {
  static std::once_flag once;
  std::call_once(once, [] { icalerror_set_errors_are_fatal(0); });
}

struct IcalComponentFree {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using OwnedIcalComponent = std::unique_ptr<icalcomponent, IcalComponentFree>;

struct IcalRecurIteratorFree {
  void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};
using OwnedIcalRecurIterator = std::unique_ptr<icalrecur_iterator, IcalRecurIteratorFree>;

// How the local times of one property become instants.
struct VdirTimeZone {
  bool utc = false;
  icaltimezone* ical = nullptr;   // from a VTIMEZONE or libical's own zones
  std::optional<Calendar> named;  // an IANA name libical did not resolve
};

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t vdirCivilDayNumber(const icaltimetype& time) {
  std::int64_t y = time.year;
  const int m = time.month;
  const int d = time.day;
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Work that took too long: the file is given up.
struct VdirFileTimeout {};

class VdirEventReader {
 public:
  VdirEventReader(const VdirCalendarStore::Options& options, const Calendar& host, std::int64_t windowStart,
                  std::int64_t windowEnd)
      : options_(options), host_(host), windowStart_(windowStart), windowEnd_(windowEnd) {}

  // Appends the events of one file; false when the file was skipped whole.
  bool readFile(const std::string& text, const std::shared_ptr<const StoreCalendar>& calendar,
                const std::string& fallbackIdentifier, std::vector<StoreEvent>& out) {
    deadline_ = std::chrono::steady_clock::now() + options_.limits.maxTimePerFile;
    OwnedIcalComponent root(icalparser_parse_string(text.c_str()));
    if (!root) return false;
    const auto vevents = veventsOf(root.get());
    if (vevents.empty()) return false;
    std::vector<StoreEvent> fileEvents;
    try {
      // Overridden occurrences, by UID: their original starts.
      std::map<std::string, std::set<std::int64_t>> overridden;
      for (auto* vevent : vevents) {
        if (auto rid = recurrenceIdMs(vevent)) overridden[uidOf(vevent, fallbackIdentifier)].insert(*rid);
      }
      for (auto* vevent : vevents) {
        readEvent(vevent, calendar, fallbackIdentifier, overridden, fileEvents);
      }
    } catch (const VdirFileTimeout&) {
      log("calendar: gave up a calendar file that took too long to read");
      return false;
    }
    for (auto& event : fileEvents) out.push_back(std::move(event));
    return true;
  }

  // The event of one file whose identifier is `identifier`, at its own times
  // (a series at its first occurrence).
  std::optional<StoreEvent> findEvent(const std::string& text,
                                      const std::shared_ptr<const StoreCalendar>& calendar,
                                      const std::string& fallbackIdentifier, const std::string& identifier) {
    OwnedIcalComponent root(icalparser_parse_string(text.c_str()));
    if (!root) return std::nullopt;
    for (auto* vevent : veventsOf(root.get())) {
      const std::string uid = uidOf(vevent, fallbackIdentifier);
      auto* recurrenceId = icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY);
      std::string eventIdentifier = uid;
      if (recurrenceId) {
        eventIdentifier += "#" + std::string(icaltime_as_ical_string(
                                     icalproperty_get_datetime_with_component(recurrenceId, vevent)));
      }
      if (eventIdentifier != identifier) continue;
      const auto span = spanOf(vevent);
      if (!span) continue;
      auto event = templateOf(vevent, calendar, uid);
      event.eventIdentifier = eventIdentifier;
      event.startMs = span->startMs;
      event.endMs = span->endMs;
      event.isAllDay = span->allDay;
      if (recurrenceId) {
        event.hasRecurrenceRules = true;
        event.occurrenceDateMs = recurrenceIdMs(vevent);
      } else if (icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY) ||
                 icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY)) {
        event.hasRecurrenceRules = true;
        event.occurrenceDateMs = span->startMs;
      }
      return event;
    }
    return std::nullopt;
  }

 private:
  static std::vector<icalcomponent*> veventsOf(icalcomponent* root) {
    std::vector<icalcomponent*> vevents;
    if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) {
      vevents.push_back(root);
    } else {
      for (auto* c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
           c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        vevents.push_back(c);
      }
    }
    return vevents;
  }

  void log(std::string_view message) const {
    if (options_.logger) options_.logger->warning(LogCategory::Model, message);
  }

  void checkDeadline() const {
    if (std::chrono::steady_clock::now() > deadline_) throw VdirFileTimeout{};
  }

  static std::string uidOf(icalcomponent* vevent, const std::string& fallback) {
    const char* uid = icalcomponent_get_uid(vevent);
    return uid && *uid ? std::string(uid) : fallback;
  }

  VdirTimeZone zoneOf(icalproperty* property, const icaltimetype& time) const {
    VdirTimeZone zone;
    if (icaltime_is_utc(time)) {
      zone.utc = true;
      return zone;
    }
    if (time.zone) {
      zone.ical = const_cast<icaltimezone*>(time.zone);
      return zone;
    }
    if (auto* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
      if (const char* name = icalparameter_get_tzid(tzid)) zone.named = Calendar::inZone(name);
    }
    return zone;  // floating (or an unknown zone): the host's local time
  }

  std::int64_t toMs(icaltimetype time, const VdirTimeZone& zone) const {
    if (time.is_date) {
      return static_cast<std::int64_t>(host_.instantOf(time.year, time.month, time.day));
    }
    if (zone.utc)
      return static_cast<std::int64_t>(icaltime_as_timet_with_zone(time, icaltimezone_get_utc_timezone())) *
             1000;
    if (zone.ical) return static_cast<std::int64_t>(icaltime_as_timet_with_zone(time, zone.ical)) * 1000;
    const Calendar& calendar = zone.named ? *zone.named : host_;
    return static_cast<std::int64_t>(
        calendar.instantOf(time.year, time.month, time.day, time.hour, time.minute, time.second));
  }

  // The local time of an instant in the zone, for starting recurrences late.
  icaltimetype localTimeOf(std::int64_t ms, const VdirTimeZone& zone, bool isDate) const {
    if (zone.utc || zone.ical) {
      return icaltime_from_timet_with_zone(static_cast<time_t>(ms / 1000), isDate ? 1 : 0,
                                           zone.utc ? icaltimezone_get_utc_timezone() : zone.ical);
    }
    const Calendar& calendar = zone.named ? *zone.named : host_;
    const auto parts = calendar.components(ms);
    icaltimetype time = icaltime_null_time();
    time.year = static_cast<int>(parts.year);
    time.month = parts.month;
    time.day = parts.day;
    time.is_date = isDate ? 1 : 0;
    if (!isDate) {
      time.hour = parts.hour;
      time.minute = parts.minute;
      time.second = parts.second;
    }
    return time;
  }

  std::optional<std::int64_t> recurrenceIdMs(icalcomponent* vevent) const {
    auto* property = icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY);
    if (!property) return std::nullopt;
    const auto time = icalproperty_get_datetime_with_component(property, vevent);
    if (icaltime_is_null_time(time)) return std::nullopt;
    return toMs(time, zoneOf(property, time));
  }

  std::optional<std::string> boundedText(const char* text) const {
    if (!text) return std::nullopt;
    std::string_view view(text);
    if (view.size() > options_.limits.maxTextBytes) view = view.substr(0, options_.limits.maxTextBytes);
    return toNfc(sanitizeUtf8(view));
  }

  bool isOwnAddress(std::string_view address) const {
    std::string lowered = toLowercase(address);
    if (lowered.rfind("mailto:", 0) == 0) lowered.erase(0, 7);
    return options_.ownAddresses.count(trimWhitespaceAndNewlines(lowered)) != 0;
  }

  StoreParticipant participantOf(icalproperty* property, const char* value) const {
    StoreParticipant participant;
    participant.url = boundedText(value).value_or(std::string());
    participant.isCurrentUser = isOwnAddress(participant.url);
    if (auto* cn = icalproperty_get_first_parameter(property, ICAL_CN_PARAMETER)) {
      participant.name = boundedText(icalparameter_get_cn(cn));
      if (participant.name && participant.name->empty()) participant.name.reset();
    }
    if (auto* partstat = icalproperty_get_first_parameter(property, ICAL_PARTSTAT_PARAMETER)) {
      switch (icalparameter_get_partstat(partstat)) {
        case ICAL_PARTSTAT_NEEDSACTION:
          participant.status = StoreParticipantStatus::pending;
          break;
        case ICAL_PARTSTAT_ACCEPTED:
          participant.status = StoreParticipantStatus::accepted;
          break;
        case ICAL_PARTSTAT_DECLINED:
          participant.status = StoreParticipantStatus::declined;
          break;
        case ICAL_PARTSTAT_TENTATIVE:
          participant.status = StoreParticipantStatus::tentative;
          break;
        case ICAL_PARTSTAT_DELEGATED:
          participant.status = StoreParticipantStatus::delegated;
          break;
        case ICAL_PARTSTAT_COMPLETED:
          participant.status = StoreParticipantStatus::completed;
          break;
        case ICAL_PARTSTAT_INPROCESS:
          participant.status = StoreParticipantStatus::inProcess;
          break;
        default:
          break;
      }
    } else {
      participant.status = StoreParticipantStatus::pending;  // the default of the format
    }
    return participant;
  }

  static StoreAvailability availabilityOf(icalcomponent* vevent) {
    for (auto* p = icalcomponent_get_first_property(vevent, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(vevent, ICAL_X_PROPERTY)) {
      const char* name = icalproperty_get_x_name(p);
      if (!name || std::string_view(name) != "X-MICROSOFT-CDO-BUSYSTATUS") continue;
      const char* value = icalproperty_get_x(p);
      const std::string status = value ? toUppercase(value) : std::string();
      if (status == "FREE") return StoreAvailability::free;
      if (status == "TENTATIVE") return StoreAvailability::tentative;
      if (status == "BUSY") return StoreAvailability::busy;
      if (status == "OOF") return StoreAvailability::unavailable;
    }
    if (auto* transp = icalcomponent_get_first_property(vevent, ICAL_TRANSP_PROPERTY)) {
      const auto value = icalproperty_get_transp(transp);
      if (value == ICAL_TRANSP_TRANSPARENT || value == ICAL_TRANSP_TRANSPARENTNOCONFLICT) {
        return StoreAvailability::free;
      }
    }
    return StoreAvailability::busy;
  }

  // Everything of one VEVENT but its times.
  StoreEvent templateOf(icalcomponent* vevent, const std::shared_ptr<const StoreCalendar>& calendar,
                        const std::string& uid) const {
    StoreEvent event;
    event.externalIdentifier = uid;
    event.eventIdentifier = uid;
    event.calendarItemIdentifier = uid;
    event.calendar = calendar;
    event.title = boundedText(icalcomponent_get_summary(vevent));
    event.location = boundedText(icalcomponent_get_location(vevent));
    event.notes = boundedText(icalcomponent_get_description(vevent));
    if (auto* url = icalcomponent_get_first_property(vevent, ICAL_URL_PROPERTY)) {
      event.url = boundedText(icalproperty_get_url(url));
    }
    event.cancelled = icalcomponent_get_status(vevent) == ICAL_STATUS_CANCELLED;
    event.availability = availabilityOf(vevent);
    for (auto* p = icalcomponent_get_first_property(vevent, ICAL_ATTENDEE_PROPERTY); p;
         p = icalcomponent_get_next_property(vevent, ICAL_ATTENDEE_PROPERTY)) {
      event.attendees.push_back(participantOf(p, icalproperty_get_attendee(p)));
    }
    if (auto* organizer = icalcomponent_get_first_property(vevent, ICAL_ORGANIZER_PROPERTY)) {
      event.organizer = participantOf(organizer, icalproperty_get_organizer(organizer));
    }
    return event;
  }

  struct VdirSpan {
    icaltimetype start{};
    VdirTimeZone zone;
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    std::int64_t durationMs = 0;
    int durationDays = 0;  // all-day events
    bool allDay = false;
  };

  std::optional<VdirSpan> spanOf(icalcomponent* vevent) const {
    auto* dtstart = icalcomponent_get_first_property(vevent, ICAL_DTSTART_PROPERTY);
    if (!dtstart) return std::nullopt;
    VdirSpan span;
    span.start = icalproperty_get_datetime_with_component(dtstart, vevent);
    if (icaltime_is_null_time(span.start) || !icaltime_is_valid_time(span.start)) return std::nullopt;
    span.zone = zoneOf(dtstart, span.start);
    span.allDay = span.start.is_date != 0;
    span.startMs = toMs(span.start, span.zone);
    if (auto* dtend = icalcomponent_get_first_property(vevent, ICAL_DTEND_PROPERTY)) {
      const auto end = icalproperty_get_datetime_with_component(dtend, vevent);
      if (!icaltime_is_null_time(end)) {
        span.endMs = toMs(end, zoneOf(dtend, end));
        if (span.allDay)
          span.durationDays = static_cast<int>(vdirCivilDayNumber(end) - vdirCivilDayNumber(span.start));
      } else {
        span.endMs = span.startMs;
      }
    } else if (auto* duration = icalcomponent_get_first_property(vevent, ICAL_DURATION_PROPERTY)) {
      const auto d = icalproperty_get_duration(duration);
      span.endMs = toMs(icaltime_add(span.start, d), span.zone);
      if (span.allDay) span.durationDays = static_cast<int>(d.days + d.weeks * 7);
    } else {
      span.durationDays = span.allDay ? 1 : 0;
      span.endMs = span.allDay ? instanceEnd(span, span.start, span.startMs) : span.startMs;
    }
    if (span.endMs < span.startMs) span.endMs = span.startMs;  // an end before the start is clamped
    if (span.allDay && span.durationDays < 1) span.durationDays = span.endMs > span.startMs ? 1 : 0;
    span.durationMs = span.endMs - span.startMs;
    return span;
  }

  bool overlapsWindow(std::int64_t start, std::int64_t end) const {
    return start <= windowEnd_ && end >= windowStart_;
  }

  std::int64_t instanceEnd(const VdirSpan& span, const icaltimetype& instance,
                           std::int64_t instanceStart) const {
    if (!span.allDay) return instanceStart + span.durationMs;
    icaldurationtype days = icaldurationtype_null_duration();
    days.days = static_cast<unsigned int>(std::max(span.durationDays, 0));
    return toMs(icaltime_add(instance, days), span.zone);
  }

  void readEvent(icalcomponent* vevent, const std::shared_ptr<const StoreCalendar>& calendar,
                 const std::string& fallbackIdentifier,
                 const std::map<std::string, std::set<std::int64_t>>& overridden,
                 std::vector<StoreEvent>& out) {
    const std::string uid = uidOf(vevent, fallbackIdentifier);
    const auto span = spanOf(vevent);
    if (!span) {
      log("calendar: skipped an event without a readable start");
      return;
    }
    auto* rrule = icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY);
    auto* rdate = icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY);
    auto* recurrenceId = icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY);

    if (recurrenceId) {  // one overridden occurrence of a series
      if (!overlapsWindow(span->startMs, span->endMs)) return;
      auto event = templateOf(vevent, calendar, uid);
      const auto rid = icalproperty_get_datetime_with_component(recurrenceId, vevent);
      event.eventIdentifier = uid + "#" + icaltime_as_ical_string(rid);
      event.startMs = span->startMs;
      event.endMs = span->endMs;
      event.isAllDay = span->allDay;
      event.hasRecurrenceRules = true;
      event.occurrenceDateMs = recurrenceIdMs(vevent);
      out.push_back(std::move(event));
      return;
    }

    if (!rrule && !rdate) {
      if (!overlapsWindow(span->startMs, span->endMs)) return;
      auto event = templateOf(vevent, calendar, uid);
      event.startMs = span->startMs;
      event.endMs = span->endMs;
      event.isAllDay = span->allDay;
      out.push_back(std::move(event));
      return;
    }

    // A series: its occurrences inside the window, without the excluded and
    // the overridden ones.
    std::set<std::int64_t> skipped;
    if (auto it = overridden.find(uid); it != overridden.end()) skipped = it->second;
    for (auto* p = icalcomponent_get_first_property(vevent, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(vevent, ICAL_EXDATE_PROPERTY)) {
      const auto time = icalproperty_get_datetime_with_component(p, vevent);
      if (!icaltime_is_null_time(time)) skipped.insert(toMs(time, zoneOf(p, time)));
    }
    std::map<std::int64_t, icaltimetype> starts;  // start ms → local start
    bool bounded = true;
    if (rrule) bounded = expandRule(vevent, rrule, *span, starts);
    if (!bounded) {
      log("calendar: skipped a recurring event with too many occurrences");
      return;
    }
    if (!rrule) starts.emplace(span->startMs, span->start);
    for (auto* p = icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(vevent, ICAL_RDATE_PROPERTY)) {
      const auto value = icalproperty_get_rdate(p);
      auto time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
      if (icaltime_is_null_time(time)) continue;
      if (!time.zone && !icaltime_is_utc(time)) time.zone = span->start.zone;
      const auto zone = time.zone == span->start.zone ? span->zone : zoneOf(p, time);
      starts.emplace(toMs(time, zone), time);
    }
    if (starts.size() > options_.limits.maxInstancesPerSeries) {
      log("calendar: skipped a recurring event with too many occurrences");
      return;
    }
    const auto base = templateOf(vevent, calendar, uid);
    for (const auto& [startMs, local] : starts) {
      if (skipped.count(startMs) != 0) continue;
      const std::int64_t endMs = instanceEnd(*span, local, startMs);
      if (!overlapsWindow(startMs, endMs)) continue;
      StoreEvent event = base;
      event.startMs = startMs;
      event.endMs = endMs;
      event.isAllDay = span->allDay;
      event.hasRecurrenceRules = true;
      event.occurrenceDateMs = startMs;
      out.push_back(std::move(event));
    }
  }

  // Fills starts with the rule's occurrences that may overlap the window;
  // false when the rule needs more steps or gives more occurrences than allowed.
  bool expandRule(icalcomponent* vevent, icalproperty* rruleProperty, const VdirSpan& span,
                  std::map<std::int64_t, icaltimetype>& starts) {
    (void)vevent;
    const icalrecurrencetype rule = icalproperty_get_rrule(rruleProperty);
    if (rule.freq == ICAL_NO_RECURRENCE) return true;
    OwnedIcalRecurIterator iterator(icalrecur_iterator_new(rule, span.start));
    if (!iterator) return true;
    // Start late when the rule allows it: occurrences before the window that
    // could still reach into it are kept by starting one duration early.
    const std::int64_t lateStart = windowStart_ - span.durationMs - 86'400'000;
    if (rule.count == 0 && lateStart > span.startMs) {
      if (!icalrecur_iterator_set_start(iterator.get(), localTimeOf(lateStart, span.zone, span.allDay))) {
        iterator.reset(icalrecur_iterator_new(rule, span.start));
        if (!iterator) return true;
      }
    }
    std::size_t steps = 0;
    for (;;) {
      const icaltimetype next = icalrecur_iterator_next(iterator.get());
      if (icaltime_is_null_time(next)) break;
      if (++steps > options_.limits.maxRecurrenceSteps) return false;
      if ((steps & 1023) == 0) checkDeadline();
      const std::int64_t ms = toMs(next, span.zone);
      if (ms > windowEnd_) break;
      if (ms + span.durationMs + 86'400'000 < windowStart_) continue;
      starts.emplace(ms, next);
      if (starts.size() > options_.limits.maxInstancesPerSeries) return false;
    }
    return true;
  }

  const VdirCalendarStore::Options& options_;
  const Calendar& host_;
  std::int64_t windowStart_;
  std::int64_t windowEnd_;
  std::chrono::steady_clock::time_point deadline_;
};

bool isReadableVdirFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec) && ::access(path.c_str(), R_OK | X_OK) == 0;
}

std::optional<std::string> smallVdirFileText(const fs::path& path) {
  auto text = readFileAtMost(path, 4096);
  if (!text) return std::nullopt;
  auto trimmed = trimWhitespaceAndNewlines(sanitizeUtf8(*text));
  if (trimmed.empty()) return std::nullopt;
  return toNfc(trimmed);
}

bool hasIcsExtension(const fs::path& path) { return toLowercase(path.extension().string()) == ".ics"; }

}  // namespace

VdirCalendarStore::VdirCalendarStore(Options options) : options_(std::move(options)) {
  setUpLibicalOnce();
  std::set<std::string> lowered;
  for (const auto& address : options_.ownAddresses) {
    std::string value = toLowercase(trimWhitespaceAndNewlines(address));
    if (value.rfind("mailto:", 0) == 0) value.erase(0, 7);
    if (!value.empty()) lowered.insert(value);
  }
  options_.ownAddresses = std::move(lowered);
}

CalendarAuthorization VdirCalendarStore::authorizationStatus() {
  if (!options_.root || options_.root->empty()) return CalendarAuthorization::notDetermined;
  return isReadableVdirFolder(*options_.root) ? CalendarAuthorization::fullAccess
                                              : CalendarAuthorization::denied;
}

bool VdirCalendarStore::requestFullAccess() {
  return authorizationStatus() == CalendarAuthorization::fullAccess;
}

namespace {

std::vector<fs::path> sortedVdirEntries(const fs::path& folder, bool folders, std::size_t limit,
                                        bool& truncated) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const auto name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code typeError;
    if (folders ? !it->is_directory(typeError)
                : !(it->is_regular_file(typeError) && hasIcsExtension(it->path()))) {
      continue;
    }
    entries.push_back(it->path());
  }
  std::sort(entries.begin(), entries.end());
  truncated = entries.size() > limit;
  if (truncated) entries.resize(limit);
  return entries;
}

std::shared_ptr<const StoreCalendar> vdirCalendarOf(const fs::path& folder, const fs::path& root,
                                                    const std::vector<VdirSyncedFolder>& synced) {
  auto calendar = std::make_shared<StoreCalendar>();
  calendar->identifier = sanitizeUtf8(folder.filename().string());
  calendar->title = smallVdirFileText(folder / "displayname").value_or(calendar->identifier);
  calendar->sourceIdentifier = "vdir:" + sanitizeUtf8(root.string());
  calendar->sourceType = vdirSourceType(folder, synced);
  if (auto color = smallVdirFileText(folder / "color")) calendar->color = parseCalendarColor(*color);
  calendar->allowsContentModifications = isWritableVdirFolder(folder);
  return calendar;
}

// A calendar identifier that names a folder directly inside the root: one
// visible path component, valid UTF-8 as it stands.
bool isVdirCalendarName(const std::string& name) {
  if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return false;
  }
  return sanitizeUtf8(name) == name;
}

// Whether a file of this name may hold the event with this identifier
// without reading it: the name the event's UID gives.
bool isVdirEventFileName(const std::string& identifier) {
  return isVdirCalendarName(identifier) && identifier.size() < 200;
}

// The latest instant a new event may take: 9999-12-31T23:59:59Z.
constexpr std::int64_t kLatestVdirEventMs = 253'402'300'799'000;

struct IcalTextFree {
  void operator()(char* text) const { icalmemory_free_buffer(text); }
};

// The iCalendar text of a new single event, its times in UTC.
std::string newVdirEventText(const StoreNewEvent& event, const std::string& uid) {
  auto* utc = icaltimezone_get_utc_timezone();
  OwnedIcalComponent calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Orlune//Orlune//EN"));
  icalcomponent* vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
  icalcomponent_add_property(vevent, icalproperty_new_uid(uid.c_str()));
  icalcomponent_add_property(
      vevent, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(::time(nullptr), 0, utc)));
  icalcomponent_add_property(vevent, icalproperty_new_dtstart(icaltime_from_timet_with_zone(
                                         static_cast<time_t>(event.startMs / 1000), 0, utc)));
  icalcomponent_add_property(vevent, icalproperty_new_dtend(icaltime_from_timet_with_zone(
                                         static_cast<time_t>(event.endMs / 1000), 0, utc)));
  const std::string title = sanitizeUtf8(event.title);
  icalcomponent_add_property(vevent, icalproperty_new_summary(title.c_str()));
  icalcomponent_add_property(
      vevent, icalproperty_new_transp(event.availability == StoreAvailability::free ? ICAL_TRANSP_TRANSPARENT
                                                                                    : ICAL_TRANSP_OPAQUE));
  if (event.url) icalcomponent_add_property(vevent, icalproperty_new_url(event.url->c_str()));
  icalcomponent_add_component(calendar.get(), vevent);
  std::unique_ptr<char, IcalTextFree> text(icalcomponent_as_ical_string_r(calendar.get()));
  return text ? std::string(text.get()) : std::string();
}

}  // namespace

std::vector<StoreEvent> VdirCalendarStore::events(std::int64_t startMs, std::int64_t endMs) {
  std::vector<StoreEvent> out;
  if (authorizationStatus() != CalendarAuthorization::fullAccess) return out;
  auto warn = [this](std::string_view message) {
    if (options_.logger) options_.logger->warning(LogCategory::Model, message);
  };
  const Calendar host = Calendar::current();
  VdirEventReader reader(options_, host, startMs, endMs);
  bool truncated = false;
  const auto folders = sortedVdirEntries(*options_.root, true, options_.limits.maxCalendars, truncated);
  if (truncated) warn("calendar: read only the first calendars of a very large calendar folder");
  const auto synced = readVdirSyncedFolders(options_.syncToolConfigFiles);
  std::size_t skipped = 0;
  for (const auto& folder : folders) {
    const auto calendar = vdirCalendarOf(folder, *options_.root, synced);
    const auto files = sortedVdirEntries(folder, false, options_.limits.maxFilesPerCalendar, truncated);
    if (truncated) warn("calendar: read only the first files of a very large calendar");
    for (const auto& file : files) {
      auto text = readFileAtMost(file, options_.limits.maxFileBytes);
      if (!text) {
        ++skipped;
        warn("calendar: skipped a calendar file that is unreadable or too large");
        continue;
      }
      const std::string repaired = sanitizeUtf8(*text);
      const std::string fallback = calendar->identifier + "/" + sanitizeUtf8(file.filename().string());
      if (!reader.readFile(repaired, calendar, fallback, out)) {
        ++skipped;
        warn("calendar: skipped a calendar file that could not be read as iCalendar");
      }
    }
  }
  if (skipped != 0) warn("calendar: skipped " + std::to_string(skipped) + " calendar files in this read");
  return out;
}

std::shared_ptr<const StoreCalendar> VdirCalendarStore::defaultCalendarForNewEvents() {
  if (authorizationStatus() != CalendarAuthorization::fullAccess) return nullptr;
  bool truncated = false;
  const auto synced = readVdirSyncedFolders(options_.syncToolConfigFiles);
  for (const auto& folder :
       sortedVdirEntries(*options_.root, true, options_.limits.maxCalendars, truncated)) {
    auto calendar = vdirCalendarOf(folder, *options_.root, synced);
    if (calendar->allowsContentModifications) return calendar;
  }
  return nullptr;
}

std::shared_ptr<const StoreCalendar> VdirCalendarStore::calendar(const std::string& identifier) {
  if (authorizationStatus() != CalendarAuthorization::fullAccess) return nullptr;
  if (!isVdirCalendarName(identifier)) return nullptr;
  const fs::path folder = *options_.root / identifier;
  if (!isReadableVdirFolder(folder)) return nullptr;
  return vdirCalendarOf(folder, *options_.root, readVdirSyncedFolders(options_.syncToolConfigFiles));
}

std::optional<StoreEvent> VdirCalendarStore::event(const std::string& identifier) {
  if (identifier.empty() || authorizationStatus() != CalendarAuthorization::fullAccess) return std::nullopt;
  const Calendar host = Calendar::current();
  VdirEventReader reader(options_, host, 0, 0);
  bool truncated = false;
  const auto folders = sortedVdirEntries(*options_.root, true, options_.limits.maxCalendars, truncated);
  const auto synced = readVdirSyncedFolders(options_.syncToolConfigFiles);
  std::vector<std::shared_ptr<const StoreCalendar>> calendars;
  calendars.reserve(folders.size());
  for (const auto& folder : folders) calendars.push_back(vdirCalendarOf(folder, *options_.root, synced));

  auto search = [&](std::size_t index, const fs::path& file) -> std::optional<StoreEvent> {
    auto text = readFileAtMost(file, options_.limits.maxFileBytes);
    if (!text) return std::nullopt;
    const auto& calendar = calendars[index];
    const std::string fallback = calendar->identifier + "/" + sanitizeUtf8(file.filename().string());
    return reader.findEvent(sanitizeUtf8(*text), calendar, fallback, identifier);
  };
  // Files named after the identifier first (every event this store writes),
  // then every file.
  if (isVdirEventFileName(identifier)) {
    for (std::size_t i = 0; i < folders.size(); ++i) {
      const fs::path named = folders[i] / (identifier + ".ics");
      std::error_code ec;
      if (!fs::is_regular_file(named, ec)) continue;
      if (auto found = search(i, named)) return found;
    }
  }
  for (std::size_t i = 0; i < folders.size(); ++i) {
    for (const auto& file :
         sortedVdirEntries(folders[i], false, options_.limits.maxFilesPerCalendar, truncated)) {
      if (auto found = search(i, file)) return found;
    }
  }
  return std::nullopt;
}

std::optional<std::string> VdirCalendarStore::saveNewEvent(const StoreNewEvent& event) {
  auto refuse = [this](std::string_view message) -> std::optional<std::string> {
    if (options_.logger) options_.logger->warning(LogCategory::Model, message);
    return std::nullopt;
  };
  if (authorizationStatus() != CalendarAuthorization::fullAccess)
    return refuse("calendar: no calendar folder to write to");
  if (!event.calendar || !isVdirCalendarName(event.calendar->identifier)) {
    return refuse("calendar: refused to write an event outside the calendar folders");
  }
  if (event.startMs % 1000 != 0 || event.endMs % 1000 != 0 || event.startMs < 0 ||
      event.endMs > kLatestVdirEventMs || event.endMs <= event.startMs) {
    return refuse("calendar: refused to write an event whose times a calendar file cannot hold exactly");
  }
  const fs::path folder = *options_.root / event.calendar->identifier;
  if (!isReadableVdirFolder(folder) || !isWritableVdirFolder(folder)) {
    return refuse("calendar: refused to write into a calendar that is not writable");
  }
  const std::string uid = randomLowercaseUuid();
  const std::string text = newVdirEventText(event, uid);
  if (text.empty()) return refuse("calendar: could not build a new calendar event");
  if (!writeNewFileAtomically(folder / (uid + ".ics"), text, 0600)) {
    return refuse("calendar: could not write a new calendar event file");
  }
  return uid;
}

}  // namespace orlune
