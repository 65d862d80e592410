#include "platform/icalendar/icalendar_file_reader.h"

#include <libical/ical.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "base/unicode_text.h"
#include "platform/icalendar/icalendar_event_text.h"
#include "platform/icalendar/icalendar_text.h"
#include "platform/icalendar/windows_zone_names.h"

namespace orlune {

// Named rather than anonymous: the reader's zone cache holds these types.
namespace icalendar_file_reader_detail {

struct IcalendarComponentFree {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using OwnedIcalendarComponent = std::unique_ptr<icalcomponent, IcalendarComponentFree>;

// A calendar holding only the VTIMEZONEs of a file, the ones refused
// already taken out.
struct IcalendarZones {
  OwnedIcalendarComponent calendar;
  std::uint32_t refused = 0;
};

}  // namespace icalendar_file_reader_detail

using namespace icalendar_file_reader_detail;

namespace {

struct IcalendarRecurIteratorFree {
  void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};
using OwnedIcalendarRecurIterator = std::unique_ptr<icalrecur_iterator, IcalendarRecurIteratorFree>;

void setUpLibicalForReading() {
  static std::once_flag once;
  std::call_once(once, [] { icalerror_set_errors_are_fatal(0); });
}

// Distinct zone texts kept across files.
constexpr std::size_t kIcalendarZoneCacheSize = 16;

// How the local times of one property become instants.
struct IcalendarZone {
  bool utc = false;
  icaltimezone* ical = nullptr;   // from a VTIMEZONE or libical's own zones
  std::optional<Calendar> named;  // an IANA or Windows name libical did not resolve
};

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t icalendarCivilDayNumber(const icaltimetype& time) {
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

// A time-zone observance rule a zone can really have: yearly, without
// parts finer than a day. libical expands finer ones for minutes.
bool isYearlyObservanceRule(const icalrecurrencetype& rule) {
  return rule.freq == ICAL_YEARLY_RECURRENCE && rule.by_second[0] == ICAL_RECURRENCE_ARRAY_MAX &&
         rule.by_minute[0] == ICAL_RECURRENCE_ARRAY_MAX && rule.by_hour[0] == ICAL_RECURRENCE_ARRAY_MAX &&
         rule.by_year_day[0] == ICAL_RECURRENCE_ARRAY_MAX && rule.by_week_no[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

bool hasOnlyYearlyObservances(icalcomponent* vtimezone) {
  for (auto* observance = icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT); observance;
       observance = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
    for (auto* p = icalcomponent_get_first_property(observance, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(observance, ICAL_RRULE_PROPERTY)) {
      if (!isYearlyObservanceRule(icalproperty_get_rrule(p))) return false;
    }
  }
  return true;
}

struct IcalendarSpan {
  icaltimetype start{};
  IcalendarZone zone;
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;
  std::int64_t durationMs = 0;
  int durationDays = 0;  // all-day events
  bool allDay = false;
};

// One file's read: its time zones, and what it left out.
class IcalendarFileRead {
 public:
  IcalendarFileRead(const IcalendarReadRequest& request, const Calendar& host,
                    const IcalendarFileReader::Sink& sink, std::map<std::string, IcalendarZones>& zoneCache)
      : request_(request), limits_(request.limits), host_(host), sink_(sink), zoneCache_(zoneCache) {}

  IcalendarFileReader::Result run(std::string text, const std::vector<std::uint32_t>& skippedList) {
    unfoldIcalendarLines(text);
    progress();
    const IcalendarLayout layout = icalendarLayout(text, sink_.progress);
    if (layout.events.empty()) {
      result_.status = IcalendarFileStatus::notCalendar;
      return result_;
    }
    progress();
    readZones(text, layout.timeZones);
    const std::set<std::uint32_t> skipped(skippedList.begin(), skippedList.end());
    // Overridden occurrences first: a series leaves out the starts its
    // overrides replace, wherever in the file they are.
    for (std::uint32_t i = 0; i < layout.events.size(); ++i) {
      if (!layout.events[i].overridesOccurrence || skipped.count(i) != 0) continue;
      if (sink_.eventBegin) sink_.eventBegin(i, layout.events[i].uid);
      auto vevent = parseEvent(text, layout.events[i]);
      if (!vevent) continue;
      if (auto rid = recurrenceIdMs(vevent.get())) overridden_[uidOf(vevent.get())].insert(*rid);
      detach(vevent.get());
    }
    for (std::uint32_t i = 0; i < layout.events.size(); ++i) {
      if (skipped.count(i) != 0) continue;
      if (sink_.eventBegin) sink_.eventBegin(i, layout.events[i].uid);
      auto vevent = parseEvent(text, layout.events[i]);
      if (!vevent) continue;
      if (request_.onlyUid.empty() || uidOf(vevent.get()).empty() ||
          uidOf(vevent.get()) == request_.onlyUid) {
        if (request_.mode == IcalendarReadRequest::Mode::ownTimes) {
          readOwnTimes(vevent.get());
        } else {
          readInWindow(vevent.get());
        }
      }
      detach(vevent.get());
    }
    return result_;
  }

 private:
  void progress() const {
    if (sink_.progress) sink_.progress();
  }
  void notice(IcalendarNotice kind) { ++result_.notices[static_cast<std::size_t>(kind)]; }

  // The file's VTIMEZONEs in one calendar of their own, which every VEVENT
  // joins while it is read; the same text read before gives the same one.
  void readZones(const std::string& text, const std::vector<IcalendarBlock>& blocks) {
    std::string zones = "BEGIN:VCALENDAR\r\n";
    for (const auto& block : blocks)
      zones += sanitizeUtf8(std::string_view(text).substr(block.offset, block.size));
    zones += "END:VCALENDAR\r\n";
    auto cached = zoneCache_.find(zones);
    if (cached == zoneCache_.end()) {
      if (zoneCache_.size() >= kIcalendarZoneCacheSize) zoneCache_.clear();
      cached = zoneCache_.emplace(zones, parseZones(zones)).first;
    }
    zones_ = cached->second.calendar.get();
    result_.notices[static_cast<std::size_t>(IcalendarNotice::zoneRuleRefused)] += cached->second.refused;
  }

  static IcalendarZones parseZones(const std::string& zones) {
    IcalendarZones parsed;
    parsed.calendar.reset(icalparser_parse_string(zones.c_str()));
    if (!parsed.calendar || icalcomponent_isa(parsed.calendar.get()) != ICAL_VCALENDAR_COMPONENT) {
      parsed.calendar.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
      return parsed;
    }
    std::vector<icalcomponent*> refused;
    for (auto* vtimezone = icalcomponent_get_first_component(parsed.calendar.get(), ICAL_VTIMEZONE_COMPONENT);
         vtimezone;
         vtimezone = icalcomponent_get_next_component(parsed.calendar.get(), ICAL_VTIMEZONE_COMPONENT)) {
      if (!hasOnlyYearlyObservances(vtimezone)) refused.push_back(vtimezone);
    }
    for (auto* vtimezone : refused) {
      icalcomponent_remove_component(parsed.calendar.get(), vtimezone);
      icalcomponent_free(vtimezone);
      ++parsed.refused;
    }
    return parsed;
  }

  OwnedIcalendarComponent parseEvent(const std::string& text, const IcalendarBlock& block) {
    const std::string repaired = sanitizeUtf8(std::string_view(text).substr(block.offset, block.size));
    OwnedIcalendarComponent parsed(icalparser_parse_string(repaired.c_str()));
    if (!parsed) return nullptr;
    if (icalcomponent_isa(parsed.get()) != ICAL_VEVENT_COMPONENT) return nullptr;
    icalcomponent_add_component(zones_, parsed.get());
    return parsed;
  }

  void detach(icalcomponent* vevent) { icalcomponent_remove_component(zones_, vevent); }

  static std::string uidOf(icalcomponent* vevent) {
    const char* uid = icalcomponent_get_uid(vevent);
    return uid ? sanitizeUtf8(uid) : std::string();
  }

  std::optional<Calendar> namedZone(const char* name) {
    const std::string key(name);
    if (auto it = namedZones_.find(key); it != namedZones_.end()) return it->second;
    std::optional<Calendar> zone = Calendar::inZone(key);
    if (!zone) {
      if (auto iana = ianaZoneForWindowsZone(key)) zone = Calendar::inZone(*iana);
    }
    if (namedZones_.size() < 256) namedZones_.emplace(key, zone);
    return zone;
  }

  IcalendarZone zoneOf(icalproperty* property, const icaltimetype& time) {
    IcalendarZone zone;
    if (icaltime_is_utc(time)) {
      zone.utc = true;
      return zone;
    }
    if (time.zone) {
      zone.ical = const_cast<icaltimezone*>(time.zone);
      return zone;
    }
    if (auto* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
      if (const char* name = icalparameter_get_tzid(tzid)) zone.named = namedZone(name);
    }
    return zone;  // floating (or an unknown zone): the host's local time
  }

  std::int64_t toMs(icaltimetype time, const IcalendarZone& zone) const {
    if (time.is_date) return static_cast<std::int64_t>(host_.instantOf(time.year, time.month, time.day));
    if (zone.utc) {
      return static_cast<std::int64_t>(icaltime_as_timet_with_zone(time, icaltimezone_get_utc_timezone())) *
             1000;
    }
    if (zone.ical) return static_cast<std::int64_t>(icaltime_as_timet_with_zone(time, zone.ical)) * 1000;
    const Calendar& calendar = zone.named ? *zone.named : host_;
    return static_cast<std::int64_t>(
        calendar.instantOf(time.year, time.month, time.day, time.hour, time.minute, time.second));
  }

  // The local time of an instant in the zone, for starting recurrences late.
  icaltimetype localTimeOf(std::int64_t ms, const IcalendarZone& zone, bool isDate) const {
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

  std::optional<std::int64_t> recurrenceIdMs(icalcomponent* vevent) {
    auto* property = icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY);
    if (!property) return std::nullopt;
    const auto time = icalproperty_get_datetime_with_component(property, vevent);
    if (icaltime_is_null_time(time)) return std::nullopt;
    return toMs(time, zoneOf(property, time));
  }

  IcalendarEvent textOf(icalcomponent* vevent) const {
    return icalendarEventText(vevent, limits_.maxTextBytes);
  }

  std::optional<IcalendarSpan> spanOf(icalcomponent* vevent) {
    auto* dtstart = icalcomponent_get_first_property(vevent, ICAL_DTSTART_PROPERTY);
    if (!dtstart) return std::nullopt;
    IcalendarSpan span;
    span.start = icalproperty_get_datetime_with_component(dtstart, vevent);
    if (icaltime_is_null_time(span.start) || !icaltime_is_valid_time(span.start)) return std::nullopt;
    span.zone = zoneOf(dtstart, span.start);
    span.allDay = span.start.is_date != 0;
    span.startMs = toMs(span.start, span.zone);
    if (auto* dtend = icalcomponent_get_first_property(vevent, ICAL_DTEND_PROPERTY)) {
      const auto end = icalproperty_get_datetime_with_component(dtend, vevent);
      if (!icaltime_is_null_time(end)) {
        span.endMs = toMs(end, zoneOf(dtend, end));
        if (span.allDay) {
          span.durationDays =
              static_cast<int>(icalendarCivilDayNumber(end) - icalendarCivilDayNumber(span.start));
        }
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
    return start <= request_.windowEnd && end >= request_.windowStart;
  }

  std::int64_t instanceEnd(const IcalendarSpan& span, const icaltimetype& instance,
                           std::int64_t instanceStart) const {
    if (!span.allDay) return instanceStart + span.durationMs;
    icaldurationtype days = icaldurationtype_null_duration();
    days.days = static_cast<unsigned int>(std::max(span.durationDays, 0));
    return toMs(icaltime_add(instance, days), span.zone);
  }

  static bool isSeries(icalcomponent* vevent) {
    return icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY) ||
           icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY);
  }

  void readOwnTimes(icalcomponent* vevent) {
    const auto span = spanOf(vevent);
    if (!span) {
      notice(IcalendarNotice::eventWithoutStart);
      return;
    }
    IcalendarEvent event = textOf(vevent);
    event.allDay = span->allDay;
    IcalendarOccurrence occurrence{span->startMs, span->endMs, std::nullopt};
    if (event.recurrenceId) {
      event.hasRecurrenceRules = true;
      occurrence.occurrenceDateMs = recurrenceIdMs(vevent);
    } else if (isSeries(vevent)) {
      event.hasRecurrenceRules = true;
      occurrence.occurrenceDateMs = span->startMs;
    }
    event.occurrences.push_back(occurrence);
    emit(std::move(event));
  }

  void readInWindow(icalcomponent* vevent) {
    const auto span = spanOf(vevent);
    if (!span) {
      notice(IcalendarNotice::eventWithoutStart);
      return;
    }
    auto* rrule = icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY);
    if (icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY)) {
      // One overridden occurrence of a series.
      if (!overlapsWindow(span->startMs, span->endMs)) return;
      IcalendarEvent event = textOf(vevent);
      event.allDay = span->allDay;
      event.hasRecurrenceRules = true;
      event.occurrences.push_back({span->startMs, span->endMs, recurrenceIdMs(vevent)});
      emit(std::move(event));
      return;
    }
    if (!isSeries(vevent)) {
      if (!overlapsWindow(span->startMs, span->endMs)) return;
      IcalendarEvent event = textOf(vevent);
      event.allDay = span->allDay;
      event.occurrences.push_back({span->startMs, span->endMs, std::nullopt});
      emit(std::move(event));
      return;
    }

    // A series: its occurrences inside the window, without the excluded and
    // the overridden ones.
    std::set<std::int64_t> skipped;
    if (auto it = overridden_.find(uidOf(vevent)); it != overridden_.end()) skipped = it->second;
    for (auto* p = icalcomponent_get_first_property(vevent, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(vevent, ICAL_EXDATE_PROPERTY)) {
      const auto time = icalproperty_get_datetime_with_component(p, vevent);
      if (!icaltime_is_null_time(time)) skipped.insert(toMs(time, zoneOf(p, time)));
    }
    std::map<std::int64_t, icaltimetype> starts;  // start ms → local start
    if (rrule) {
      if (!expandRule(rrule, *span, starts)) {
        notice(IcalendarNotice::tooManyOccurrences);
        return;
      }
    } else {
      starts.emplace(span->startMs, span->start);
    }
    for (auto* p = icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(vevent, ICAL_RDATE_PROPERTY)) {
      const auto value = icalproperty_get_rdate(p);
      auto time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
      if (icaltime_is_null_time(time)) continue;
      if (!time.zone && !icaltime_is_utc(time)) time.zone = span->start.zone;
      const auto zone = time.zone == span->start.zone ? span->zone : zoneOf(p, time);
      starts.emplace(toMs(time, zone), time);
      if (starts.size() > limits_.maxInstancesPerSeries) break;
    }
    if (starts.size() > limits_.maxInstancesPerSeries) {
      notice(IcalendarNotice::tooManyOccurrences);
      return;
    }
    IcalendarEvent event = textOf(vevent);
    event.allDay = span->allDay;
    event.hasRecurrenceRules = true;
    for (const auto& [startMs, local] : starts) {
      if (skipped.count(startMs) != 0) continue;
      const std::int64_t endMs = instanceEnd(*span, local, startMs);
      if (!overlapsWindow(startMs, endMs)) continue;
      event.occurrences.push_back({startMs, endMs, startMs});
    }
    if (event.occurrences.empty()) return;
    emit(std::move(event));
  }

  // Fills starts with the rule's occurrences that may overlap the window;
  // false when the rule needs more steps or gives more occurrences than allowed.
  bool expandRule(icalproperty* rruleProperty, const IcalendarSpan& span,
                  std::map<std::int64_t, icaltimetype>& starts) const {
    const icalrecurrencetype rule = icalproperty_get_rrule(rruleProperty);
    if (rule.freq == ICAL_NO_RECURRENCE) return true;
    OwnedIcalendarRecurIterator iterator(icalrecur_iterator_new(rule, span.start));
    if (!iterator) return true;
    // Start late when the rule allows it: occurrences before the window that
    // could still reach into it are kept by starting one duration early.
    const std::int64_t lateStart = request_.windowStart - span.durationMs - 86'400'000;
    if (rule.count == 0 && lateStart > span.startMs) {
      if (!icalrecur_iterator_set_start(iterator.get(), localTimeOf(lateStart, span.zone, span.allDay))) {
        iterator.reset(icalrecur_iterator_new(rule, span.start));
        if (!iterator) return true;
      }
    }
    std::uint64_t steps = 0;
    for (;;) {
      const icaltimetype next = icalrecur_iterator_next(iterator.get());
      if (icaltime_is_null_time(next)) break;
      if (++steps > limits_.maxRecurrenceSteps) return false;
      const std::int64_t ms = toMs(next, span.zone);
      if (ms > request_.windowEnd) break;
      if (ms + span.durationMs + 86'400'000 < request_.windowStart) continue;
      starts.emplace(ms, next);
      if (starts.size() > limits_.maxInstancesPerSeries) return false;
    }
    return true;
  }

  // Hands the event on once its text times its occurrences fits the bound.
  void emit(IcalendarEvent event) {
    switch (boundIcalendarSeriesText(event, limits_.maxSeriesTextBytes)) {
      case IcalendarSeriesTextBound::fits:
        break;
      case IcalendarSeriesTextBound::shortened:
        notice(IcalendarNotice::seriesTextShortened);
        break;
      case IcalendarSeriesTextBound::tooLarge:
        notice(IcalendarNotice::seriesTextTooLarge);
        return;
    }
    if (sink_.event) sink_.event(std::move(event));
  }

  const IcalendarReadRequest& request_;
  const IcalendarReadLimits& limits_;
  const Calendar& host_;
  const IcalendarFileReader::Sink& sink_;
  IcalendarFileReader::Result result_;
  std::map<std::string, IcalendarZones>& zoneCache_;
  icalcomponent* zones_ = nullptr;  // owned by the cache
  std::map<std::string, std::optional<Calendar>> namedZones_;
  std::map<std::string, std::set<std::int64_t>> overridden_;  // UID → original starts
};

}  // namespace

struct IcalendarFileReader::ZoneCache {
  std::map<std::string, IcalendarZones> byText;
};

IcalendarFileReader::IcalendarFileReader(const IcalendarReadRequest& request, Calendar host)
    : request_(request), host_(std::move(host)), zones_(std::make_unique<ZoneCache>()) {
  setUpLibicalForReading();
}

IcalendarFileReader::~IcalendarFileReader() = default;

IcalendarFileReader::Result IcalendarFileReader::read(std::string text,
                                                      const std::vector<std::uint32_t>& skipped,
                                                      const Sink& sink) {
  IcalendarFileRead read(request_, host_, sink, zones_->byText);
  return read.run(std::move(text), skipped);
}

}  // namespace orlune
