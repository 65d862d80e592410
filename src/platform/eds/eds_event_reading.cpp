#include "platform/eds/eds_event_reading.h"

#include <libecal/libecal.h>
#include <libical/ical.h>

#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/unicode_text.h"
#include "platform/eds/eds_call_deadline.h"
#include "platform/icalendar/icalendar_event_text.h"
#include "platform/icalendar/windows_zone_names.h"

namespace orlune {

namespace {

struct EdsObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <class T>
using EdsOwned = std::unique_ptr<T, EdsObjectUnref>;

// A list of owned objects, freed with their list.
struct EdsObjectList {
  GSList* list = nullptr;
  ~EdsObjectList() { g_slist_free_full(list, g_object_unref); }
};

icalcomponent* nativeComponent(ICalComponent* component) {
  return static_cast<icalcomponent*>(i_cal_object_get_native(I_CAL_OBJECT(component)));
}

std::string edsErrorText(std::string_view what, GError* error) {
  std::string text(what);
  // The service's own words may name a server or an account: only the
  // error's kind goes to the log.
  if (error != nullptr) {
    text += " (" + sanitizeUtf8(g_quark_to_string(error->domain)).substr(0, 100) + " " +
            std::to_string(error->code) + ")";
  }
  return text;
}

// "YYYYMMDDTHHMMSSZ" of an instant in whole seconds.
std::string edsUtcText(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  ::gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

bool isSeriesComponent(icalcomponent* vevent) {
  return icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY) ||
         icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY) ||
         icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY);
}

bool overridesOccurrence(icalcomponent* vevent) {
  return icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

}  // namespace

// One calendar's zones and instants for one read.
struct EdsEventReader::Reading {
  Reading(ECalClient* client, const Calendar& host, GCancellable* cancellable)
      : client(client), host(host), cancellable(cancellable) {
    if (auto* zone = icaltimezone_get_builtin_timezone(host.zoneIdentifier().c_str())) hostZoneNative = zone;
  }

  ECalClient* client;
  const Calendar& host;
  GCancellable* cancellable;
  icaltimezone* hostZoneNative = nullptr;
  std::map<std::string, ICalTimezone*> zones;  // by TZID; owned by the client or libical

  // The zone a TZID names: the calendar's own VTIMEZONE, else libical's
  // zone of that name (also with a vendor prefix, also a Windows name).
  ICalTimezone* zone(const char* tzid) {
    if (tzid == nullptr || *tzid == '\0') return nullptr;
    const std::string key(tzid);
    if (auto it = zones.find(key); it != zones.end()) return it->second;
    GError* error = nullptr;
    ICalTimezone* found = e_cal_client_tzlookup_cb(tzid, client, cancellable, &error);
    g_clear_error(&error);
    if (found == nullptr) found = i_cal_timezone_get_builtin_timezone_from_tzid(tzid);
    if (found == nullptr) found = i_cal_timezone_get_builtin_timezone(tzid);
    if (found == nullptr) {
      if (auto iana = ianaZoneForWindowsZone(key)) found = i_cal_timezone_get_builtin_timezone(iana->c_str());
    }
    if (zones.size() < 256) zones.emplace(key, found);
    return found;
  }

  static ICalTimezone* resolve(const gchar* tzid, gpointer data, GCancellable*, GError**) {
    return static_cast<Reading*>(data)->zone(tzid);
  }

  ICalTimezone* defaultZone() {
    if (hostZoneNative == nullptr) return i_cal_timezone_get_utc_timezone();
    if (!hostZone) hostZone = i_cal_timezone_get_builtin_timezone(host.zoneIdentifier().c_str());
    return hostZone ? hostZone : i_cal_timezone_get_utc_timezone();
  }

  // The instant of a time: dates are local midnights of the host, floating
  // times its local times.
  std::int64_t instantOf(const icaltimetype& time, const icaltimezone* zone) const {
    if (time.is_date) return static_cast<std::int64_t>(host.instantOf(time.year, time.month, time.day));
    if (icaltime_is_utc(time)) {
      return static_cast<std::int64_t>(icaltime_as_timet_with_zone(time, icaltimezone_get_utc_timezone())) *
             1000;
    }
    if (zone != nullptr && zone != hostZoneNative) {
      return static_cast<std::int64_t>(icaltime_as_timet_with_zone(time, const_cast<icaltimezone*>(zone))) *
             1000;
    }
    return static_cast<std::int64_t>(
        host.instantOf(time.year, time.month, time.day, time.hour, time.minute, time.second));
  }

  std::int64_t instantOf(ICalTime* time) const {
    const auto* native = static_cast<const icaltimetype*>(i_cal_object_get_native(I_CAL_OBJECT(time)));
    return instantOf(*native, native->zone);
  }

  // The original start of an overridden occurrence.
  std::optional<std::int64_t> recurrenceIdMs(icalcomponent* vevent) {
    auto* property = icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY);
    if (property == nullptr) return std::nullopt;
    const icaltimetype time = icalproperty_get_recurrenceid(property);
    if (icaltime_is_null_time(time)) return std::nullopt;
    const icaltimezone* zone = nullptr;
    if (auto* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
      if (ICalTimezone* found = this->zone(icalparameter_get_tzid(tzid))) {
        zone = static_cast<const icaltimezone*>(i_cal_object_get_native(I_CAL_OBJECT(found)));
      }
    }
    return instantOf(time, zone);
  }

  ICalTimezone* hostZone = nullptr;
};

EdsEventReader::EdsEventReader(const EdsRequest& request, Calendar host, EdsCallDeadline& deadline)
    : request_(request), host_(std::move(host)), deadline_(deadline) {}

namespace {

struct EdsInstance {
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;
};

struct EdsExpansion {
  EdsEventReader::Sink const* sink = nullptr;
  std::function<std::int64_t(ICalTime*)> instantOf;
  std::vector<EdsInstance> instances;
  std::uint64_t maxInstances = 0;
  bool tooMany = false;
  bool firstOnly = false;
};

gboolean collectEdsInstance(ICalComponent*, ICalTime* start, ICalTime* end, gpointer data, GCancellable*,
                            GError**) {
  auto* expansion = static_cast<EdsExpansion*>(data);
  EdsInstance instance{expansion->instantOf(start), expansion->instantOf(end)};
  if (instance.endMs < instance.startMs) instance.endMs = instance.startMs;
  expansion->instances.push_back(instance);
  if (expansion->firstOnly) return FALSE;
  if (expansion->instances.size() > expansion->maxInstances) {
    expansion->tooMany = true;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

void EdsEventReader::emit(IcalendarEvent event, const Sink& sink) {
  if (event.occurrences.empty()) return;
  if (boundIcalendarSeriesText(event, request_.limits.maxSeriesTextBytes) ==
      IcalendarSeriesTextBound::tooLarge) {
    ++leftOut_;
    return;
  }
  occurrences_ += event.occurrences.size();
  textBytes_ += icalendarTextBytes(event) * event.occurrences.size();
  if (occurrences_ > request_.limits.maxReadOccurrences || textBytes_ > request_.limits.maxReadTextBytes) {
    overBudget_ = true;
    return;
  }
  if (sink.event) sink.event(std::move(event));
}

EdsStatus EdsEventReader::readWindow(ECalClient* client, const std::string& calendarUid, const Sink& sink,
                                     std::string& message) {
  const std::chrono::milliseconds timeout(request_.callTimeoutMs);
  const std::int64_t windowStartS = request_.windowStart / 1000 - (request_.windowStart % 1000 < 0 ? 1 : 0);
  const std::int64_t windowEndS = request_.windowEnd / 1000 + 1;
  const std::string sexp = "(occur-in-time-range? (make-time \"" + edsUtcText(windowStartS) +
                           "\") (make-time \"" + edsUtcText(windowEndS) + "\"))";
  EdsObjectList found;
  {
    auto scope = deadline_.arm(timeout);
    GError* error = nullptr;
    if (!e_cal_client_get_object_list_sync(client, sexp.c_str(), &found.list, scope.cancellable(), &error)) {
      message = edsErrorText(scope.expired() ? "the calendar's events did not come in time"
                                             : "the calendar's events could not be read",
                             error);
      g_clear_error(&error);
      return EdsStatus::failed;
    }
  }

  std::set<std::string> skipped;
  for (const auto& series : request_.skippedSeries) {
    if (series.calendarUid == calendarUid) skipped.insert(series.uid);
  }
  auto scope = deadline_.arm(timeout * 4);
  Reading reading(client, host_, scope.cancellable());
  EdsOwned<ICalTime> intervalStart(i_cal_time_new_from_timet_with_zone(
      static_cast<time_t>(windowStartS - 1), FALSE, i_cal_timezone_get_utc_timezone()));
  EdsOwned<ICalTime> intervalEnd(i_cal_time_new_from_timet_with_zone(
      static_cast<time_t>(windowEndS + 1), FALSE, i_cal_timezone_get_utc_timezone()));
  auto overlaps = [this](const EdsInstance& instance) {
    return instance.startMs <= request_.windowEnd && instance.endMs >= request_.windowStart;
  };
  // The instances of one component inside the window, by the service's own
  // expansion; nothing when it has more than a series may.
  auto expand = [&](ICalComponent* component, std::vector<EdsInstance>& out) -> bool {
    EdsExpansion expansion;
    expansion.sink = &sink;
    expansion.instantOf = [&reading](ICalTime* time) { return reading.instantOf(time); };
    expansion.maxInstances = request_.limits.maxInstancesPerSeries;
    GError* error = nullptr;
    e_cal_recur_generate_instances_sync(component, intervalStart.get(), intervalEnd.get(), collectEdsInstance,
                                        &expansion, Reading::resolve, &reading, reading.defaultZone(),
                                        scope.cancellable(), &error);
    g_clear_error(&error);
    if (expansion.tooMany) return false;
    for (const auto& instance : expansion.instances) {
      if (overlaps(instance)) out.push_back(instance);
    }
    return true;
  };
  auto textOf = [this](ICalComponent* component) {
    icalcomponent* native = nativeComponent(component);
    IcalendarEvent event = icalendarEventText(native, request_.limits.maxTextBytes);
    event.allDay = icalcomponent_get_dtstart(native).is_date != 0;
    return event;
  };

  std::vector<std::string> seriesUids;
  std::set<std::string> seenSeries;
  std::uint64_t objects = 0;
  for (GSList* item = found.list; item != nullptr; item = item->next) {
    if (++objects > request_.limits.maxObjectsPerCalendar) {
      ++leftOut_;
      break;
    }
    auto* component = static_cast<ICalComponent*>(item->data);
    icalcomponent* native = nativeComponent(component);
    if (icalcomponent_isa(native) != ICAL_VEVENT_COMPONENT) continue;
    if (isSeriesComponent(native)) {
      const char* uid = icalcomponent_get_uid(native);
      std::string key = uid != nullptr ? std::string(uid) : std::string();
      if (!key.empty() && seenSeries.insert(key).second) seriesUids.push_back(std::move(key));
      continue;
    }
    std::vector<EdsInstance> instances;
    if (!expand(component, instances)) continue;
    IcalendarEvent event = textOf(component);
    for (const auto& instance : instances)
      event.occurrences.push_back({instance.startMs, instance.endMs, {}});
    emit(std::move(event), sink);
    if (overBudget_ || scope.expired()) break;
  }

  for (const auto& uid : seriesUids) {
    if (overBudget_ || scope.expired()) break;
    if (skipped.count(uid) != 0) continue;
    if (sink.seriesBegin) sink.seriesBegin(sanitizeUtf8(uid));
    // The series as it is now: its range-query copy may be out of date.
    GSList* components = nullptr;
    GError* error = nullptr;
    if (!e_cal_client_get_objects_for_uid_sync(client, uid.c_str(), &components, scope.cancellable(),
                                               &error)) {
      message = edsErrorText("a recurring event could not be read", error);
      g_clear_error(&error);
      return EdsStatus::failed;
    }
    std::vector<ICalComponent*> overrides;
    ICalComponent* master = nullptr;
    for (GSList* item = components; item != nullptr; item = item->next) {
      ICalComponent* component = e_cal_component_get_icalcomponent(static_cast<ECalComponent*>(item->data));
      if (component == nullptr || icalcomponent_isa(nativeComponent(component)) != ICAL_VEVENT_COMPONENT)
        continue;
      if (overridesOccurrence(nativeComponent(component))) {
        overrides.push_back(component);
      } else if (master == nullptr) {
        master = component;
      }
    }
    std::set<std::int64_t> overridden;
    for (ICalComponent* component : overrides) {
      if (auto rid = reading.recurrenceIdMs(nativeComponent(component))) overridden.insert(*rid);
    }
    if (master != nullptr) {
      std::vector<EdsInstance> instances;
      if (!expand(master, instances)) {
        ++leftOut_;
      } else {
        IcalendarEvent event = textOf(master);
        event.hasRecurrenceRules = true;
        for (const auto& instance : instances) {
          if (overridden.count(instance.startMs) != 0) continue;
          event.occurrences.push_back({instance.startMs, instance.endMs, instance.startMs});
        }
        emit(std::move(event), sink);
      }
    }
    for (ICalComponent* component : overrides) {
      std::vector<EdsInstance> instances;
      if (!expand(component, instances) || instances.empty()) continue;
      IcalendarEvent event = textOf(component);
      event.hasRecurrenceRules = true;
      const auto rid = reading.recurrenceIdMs(nativeComponent(component));
      event.occurrences.push_back({instances.front().startMs, instances.front().endMs, rid});
      emit(std::move(event), sink);
    }
    g_slist_free_full(components, g_object_unref);
  }
  if (scope.expired()) {
    message = "the calendar's events took longer than allowed";
    return EdsStatus::failed;
  }
  return EdsStatus::ok;
}

EdsStatus EdsEventReader::lookup(ECalClient* client, const std::string& uid,
                                 const std::optional<std::string>& recurrenceId, const Sink& sink,
                                 std::string& message) {
  auto scope = deadline_.arm(std::chrono::milliseconds(request_.callTimeoutMs));
  GSList* components = nullptr;
  GError* error = nullptr;
  if (!e_cal_client_get_objects_for_uid_sync(client, uid.c_str(), &components, scope.cancellable(), &error)) {
    const bool missing = g_error_matches(error, E_CAL_CLIENT_ERROR, E_CAL_CLIENT_ERROR_OBJECT_NOT_FOUND);
    message = edsErrorText("the event could not be read", error);
    g_clear_error(&error);
    return missing ? EdsStatus::notFound : EdsStatus::failed;
  }
  Reading reading(client, host_, scope.cancellable());
  EdsStatus status = EdsStatus::notFound;
  for (GSList* item = components; item != nullptr; item = item->next) {
    ICalComponent* component = e_cal_component_get_icalcomponent(static_cast<ECalComponent*>(item->data));
    if (component == nullptr) continue;
    icalcomponent* native = nativeComponent(component);
    if (icalcomponent_isa(native) != ICAL_VEVENT_COMPONENT) continue;
    IcalendarEvent event = icalendarEventText(native, request_.limits.maxTextBytes);
    if (event.recurrenceId != recurrenceId) continue;
    event.allDay = icalcomponent_get_dtstart(native).is_date != 0;
    event.hasRecurrenceRules = isSeriesComponent(native);
    // The first occurrence anywhere in time.
    EdsOwned<ICalTime> from(i_cal_time_new_from_string("16010101T000000Z"));
    EdsOwned<ICalTime> to(i_cal_time_new_from_string("99991231T235959Z"));
    EdsExpansion expansion;
    expansion.instantOf = [&reading](ICalTime* time) { return reading.instantOf(time); };
    expansion.firstOnly = true;
    GError* expandError = nullptr;
    e_cal_recur_generate_instances_sync(component, from.get(), to.get(), collectEdsInstance, &expansion,
                                        Reading::resolve, &reading, reading.defaultZone(),
                                        scope.cancellable(), &expandError);
    g_clear_error(&expandError);
    if (expansion.instances.empty()) continue;
    std::optional<std::int64_t> occurrenceDate;
    if (event.recurrenceId) {
      occurrenceDate = reading.recurrenceIdMs(native);
    } else if (event.hasRecurrenceRules) {
      occurrenceDate = expansion.instances.front().startMs;
    }
    event.occurrences.push_back(
        {expansion.instances.front().startMs, expansion.instances.front().endMs, occurrenceDate});
    if (sink.event) sink.event(std::move(event));
    status = EdsStatus::ok;
    break;
  }
  g_slist_free_full(components, g_object_unref);
  return status;
}

}  // namespace orlune
