#include "calendar/calendar_store_event_source.h"

#include <charconv>
#include <exception>
#include <limits>
#include <mutex>

#include "base/bounded_file.h"
#include "base/logger.h"
#include "base/serial_executor.h"
#include "calendar/calendar_color.h"
#include "calendar/calendar_hold_marker.h"
#include "calendar/event_text_signals.h"
#include "calendar/sha256_hex.h"

namespace orlune {

namespace {

std::string storeAvailabilityText(StoreAvailability availability) {
  switch (availability) {
    case StoreAvailability::busy:
      return "busy";
    case StoreAvailability::free:
      return "free";
    case StoreAvailability::tentative:
      return "tentative";
    case StoreAvailability::unavailable:
      return "unavailable";
    case StoreAvailability::notSupported:
      break;
  }
  return "unknown";
}

std::string storeResponseText(StoreParticipantStatus status) {
  switch (status) {
    case StoreParticipantStatus::pending:
      return "pending";
    case StoreParticipantStatus::accepted:
      return "accepted";
    case StoreParticipantStatus::declined:
      return "declined";
    case StoreParticipantStatus::tentative:
      return "tentative";
    default:
      return "unknown";
  }
}

CalendarCapabilityKey capabilityKeyOfStoreCalendar(const StoreCalendar* calendar,
                                                   std::int64_t osMajorVersion) {
  return {osMajorVersion, 1, calendar ? sourceClassOf(calendar->sourceType) : CalendarSourceClass::unknown};
}

// How far around a binding's span a hold is looked for: 14 days each side.
constexpr std::int64_t kHoldSearchMarginMs = 1'209'600'000;

std::int64_t saturatingAddMs(std::int64_t value, std::int64_t delta) {
  std::int64_t out = 0;
  if (__builtin_add_overflow(value, delta, &out)) {
    return delta > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return out;
}

std::string storeEventIdentifier(const StoreEvent& event) {
  return event.eventIdentifier.value_or(event.calendarItemIdentifier);
}

// Whether the event sits exactly where the binding put it.
bool holdEventMatchesBinding(const StoreEvent& event, const CalendarMarkerBinding& binding) {
  return event.calendar && event.calendar->identifier == binding.calendarID &&
         event.calendar->sourceIdentifier == binding.sourceID && event.startMs == binding.start &&
         event.endMs == binding.end;
}

}  // namespace

CalendarEventData makeEventData(const StoreEvent& event, const CalendarCapabilityMatrix& matrix,
                                const CalendarCapabilityKey& calendarKey) {
  CalendarEventData data;
  const StoreParticipant* self = nullptr;
  for (const auto& attendee : event.attendees) {
    if (attendee.isCurrentUser) {
      self = &attendee;
      break;
    }
  }
  const std::string calendarID = event.calendar ? event.calendar->identifier : std::string();
  const std::string sourceID = event.calendar ? event.calendar->sourceIdentifier : std::string();
  const std::string eventID = event.eventIdentifier.value_or(event.calendarItemIdentifier);
  const std::string externalID = event.externalIdentifier.value_or(eventID);
  std::optional<std::int64_t> occurrenceMs;
  if (event.hasRecurrenceRules && event.occurrenceDateMs) occurrenceMs = event.occurrenceDateMs;

  if (matrix.qualification(calendarKey).qualified) {
    if (occurrenceMs) {
      data.occurrenceAnchor = sha256Hex("occurrence-v1|" + std::to_string(*occurrenceMs));
      data.trustedIdentity = sha256Hex("recurring-v1|" + externalID + "|" + *data.occurrenceAnchor + "|" +
                                       calendarID + "|" + sourceID);
    } else {
      data.trustedIdentity = sha256Hex("one-off-v1|" + externalID + "|" + calendarID + "|" + sourceID);
    }
    data.trustedIdentityVersion = 1;
  }

  if (event.organizer) {
    data.organizerStatus = event.organizer->isCurrentUser ? CalendarOrganizerStatus::selfOrganized
                                                          : CalendarOrganizerStatus::other;
  }
  data.selfOrganized = data.organizerStatus == CalendarOrganizerStatus::selfOrganized;
  data.eventKey = eventID + "@" + std::to_string(event.startMs);
  data.calendarID = calendarID;
  data.sourceID = sourceID;
  data.title = event.title.value_or(std::string());
  data.start = event.startMs;
  data.end = event.endMs;
  data.isAllDay = event.isAllDay;
  if (event.hasRecurrenceRules) {
    data.recurrenceID = sha256Hex("series-v1|" + externalID + "|" + calendarID + "|" + sourceID);
  }

  std::vector<CalendarAttendeeIdentityData> identities;
  identities.reserve(event.attendees.size());
  for (const auto& attendee : event.attendees) {
    identities.push_back({attendee.name.value_or(attendee.url), attendee.isCurrentUser});
    if (!attendee.isCurrentUser) ++data.otherAttendeeCount;
  }
  data.attendeeIdentities = otherAttendeeIdentities(identities);
  data.attendeeCount = static_cast<std::int64_t>(event.attendees.size());
  data.availability = storeAvailabilityText(event.availability);
  if (self) data.responseStatus = storeResponseText(self->status);
  data.hasPhysicalLocation = hasPhysicalLocation(event.location);
  data.hasVideoLink = hasVideoLink(event.url, event.location, event.notes);
  if (event.calendar) {
    data.calendarColorHex = calendarColorHex(event.calendar->color);
    data.calendarTitle = event.calendar->title;
  }
  return data;
}

struct CalendarStoreEventSource::State {
  Dependencies dependencies;
  // Replaced only on the executor, under the lock, which cancel() takes to
  // reach the store from another thread.
  std::unique_ptr<CalendarStore> store;
  std::mutex storeMutex;
  bool cancelled = false;  // under storeMutex
  bool accessWasGranted = false;

  void replaceStore() {
    auto fresh = dependencies.makeStore();
    std::lock_guard lock(storeMutex);
    store = std::move(fresh);
    if (cancelled) store->cancel();
  }

  void cancel() {
    std::lock_guard lock(storeMutex);
    cancelled = true;
    if (store) store->cancel();
  }

  void logError(std::string_view message) const {
    if (dependencies.logger) dependencies.logger->error(LogCategory::Calendar, message);
  }

  // Runs one operation; an exception (an exhausted heap among them) gives
  // `failure` instead, so the caller is always answered.
  template <class T, class F>
  T guarded(std::string_view what, T failure, F&& operation) {
    try {
      return operation();
    } catch (const std::exception&) {
      logError("calendar: " + std::string(what) + " failed with an exception");
      return failure;
    }
  }

  bool ensureAccess() {
    switch (store->authorizationStatus()) {
      case CalendarAuthorization::fullAccess:
        if (!accessWasGranted) {
          store->reset();
          accessWasGranted = true;
        }
        return true;
      case CalendarAuthorization::restricted:
      case CalendarAuthorization::denied: {
        replaceStore();
        const bool granted = store->requestFullAccess();
        if (granted) store->reset();
        accessWasGranted = granted;
        return granted;
      }
      case CalendarAuthorization::notDetermined:
      case CalendarAuthorization::writeOnly:
        break;
    }
    accessWasGranted = false;
    return false;
  }

  CalendarCapabilityKey capabilityKey(const StoreCalendar* calendar) {
    std::shared_ptr<const StoreCalendar> fallback;
    if (!calendar) {
      fallback = store->defaultCalendarForNewEvents();
      calendar = fallback.get();
    }
    return capabilityKeyOfStoreCalendar(calendar, dependencies.osMajorVersion);
  }

  bool isQualified(const StoreCalendar& calendar) {
    return dependencies.matrix->qualification(capabilityKey(&calendar)).qualified;
  }

  std::optional<CalendarPreparedHoldWrite> prepareHoldWrite(const CalendarHoldPreparationRequest& request) {
    if (!ensureAccess()) return std::nullopt;
    if (request.end <= request.start) return std::nullopt;
    const auto target = store->defaultCalendarForNewEvents();
    if (!target || !target->allowsContentModifications) return std::nullopt;
    if (!isQualified(*target)) return std::nullopt;
    // The span is already whole milliseconds, so it keeps at least 1 ms.
    CalendarMarkerBinding binding{request.markerNonce.rawValue, target->identifier, target->sourceIdentifier,
                                  request.start, request.end};
    return CalendarPreparedHoldWrite{request.title, std::move(binding)};
  }

  CalendarHoldWriteOutcome writeHold(const CalendarPreparedHoldWrite& write) {
    using Kind = CalendarHoldWriteOutcome::Kind;
    const auto& binding = write.binding;
    if (!ensureAccess()) return CalendarHoldWriteOutcome::of(Kind::rejected);
    if (binding.end <= binding.start) return CalendarHoldWriteOutcome::of(Kind::rejected);
    const auto calendar = store->calendar(binding.calendarID);
    if (!calendar || !calendar->allowsContentModifications)
      return CalendarHoldWriteOutcome::of(Kind::rejected);
    if (calendar->identifier != binding.calendarID || calendar->sourceIdentifier != binding.sourceID) {
      return CalendarHoldWriteOutcome::of(Kind::rejected);
    }
    if (!isQualified(*calendar)) return CalendarHoldWriteOutcome::of(Kind::unavailable);
    // A marker that would not parse back to the binding's nonce could never
    // be found again: such a hold is not written at all.
    auto marker = holdMarkerURL(binding.nonce);
    if (!marker) return CalendarHoldWriteOutcome::of(Kind::rejected);
    StoreNewEvent event;
    event.calendar = calendar;
    event.title = write.title;
    event.startMs = binding.start;
    event.endMs = binding.end;
    event.availability = StoreAvailability::free;
    event.url = std::move(marker);
    auto identifier = store->saveNewEvent(event);
    if (!identifier) return CalendarHoldWriteOutcome::of(Kind::failed);
    return CalendarHoldWriteOutcome::written(std::move(*identifier));
  }

  CalendarHoldLocateOutcome locateHold(const CalendarMarkerBinding& binding) {
    using Kind = CalendarHoldLocateOutcome::Kind;
    const auto calendar = store->calendar(binding.calendarID);
    if (!calendar) return CalendarHoldLocateOutcome::of(Kind::notFound);
    if (calendar->sourceIdentifier != binding.sourceID) return CalendarHoldLocateOutcome::of(Kind::conflict);
    if (!isQualified(*calendar)) return CalendarHoldLocateOutcome::of(Kind::unavailable);
    const auto events = store->events(saturatingAddMs(binding.start, -kHoldSearchMarginMs),
                                      saturatingAddMs(binding.end, kHoldSearchMarginMs));
    // Unread calendars say nothing about the hold; "not found" would be a lie.
    if (!events) return CalendarHoldLocateOutcome::of(Kind::unavailable);
    std::vector<std::string> matches;
    bool deviation = false;
    for (const auto& event : *events) {
      if (event.cancelled) continue;
      const auto nonce = parseHoldMarkerURL(event.url);
      if (!nonce || *nonce != binding.nonce) continue;
      if (holdEventMatchesBinding(event, binding)) {
        matches.push_back(storeEventIdentifier(event));
      } else {
        deviation = true;
      }
    }
    if (deviation || matches.size() > 1) return CalendarHoldLocateOutcome::of(Kind::conflict);
    if (matches.empty()) return CalendarHoldLocateOutcome::of(Kind::notFound);
    return CalendarHoldLocateOutcome::found(std::move(matches.front()));
  }

  CalendarHoldVerifyOutcome verifyHold(const std::string& eventIdentifier,
                                       const CalendarMarkerBinding& binding) {
    using Kind = CalendarHoldVerifyOutcome::Kind;
    if (!ensureAccess()) return CalendarHoldVerifyOutcome::of(Kind::unavailable);
    const auto lookup = store->event(eventIdentifier);
    if (lookup.failed) return CalendarHoldVerifyOutcome::of(Kind::unavailable);
    const auto& event = lookup.event;
    if (!event || event->cancelled) return CalendarHoldVerifyOutcome::of(Kind::missing);
    if (!event->calendar || !isQualified(*event->calendar))
      return CalendarHoldVerifyOutcome::of(Kind::unavailable);
    const auto nonce = parseHoldMarkerURL(event->url);
    if (!nonce || *nonce != binding.nonce) return CalendarHoldVerifyOutcome::of(Kind::mismatch);
    if (!holdEventMatchesBinding(*event, binding)) return CalendarHoldVerifyOutcome::of(Kind::mismatch);
    return CalendarHoldVerifyOutcome::verified(storeEventIdentifier(*event));
  }

  CalendarFetchOutcome fetchEvents(std::int64_t startMs, std::int64_t endMs) {
    using Kind = CalendarFetchOutcome::Kind;
    if (!ensureAccess()) return CalendarFetchOutcome::of(Kind::revoked);
    auto events = store->events(startMs, endMs);
    if (!events) {
      logError("calendar: the calendars could not be read; this sync ends as failed");
      return CalendarFetchOutcome::of(Kind::failed);
    }
    const auto& matrix = *dependencies.matrix;
    std::vector<CalendarEventData> list;
    list.reserve(events->size());
    for (const auto& event : *events) {
      if (event.cancelled) continue;
      list.push_back(makeEventData(event, matrix, capabilityKey(event.calendar.get())));
    }
    events.reset();
    return CalendarFetchOutcome::withEvents(std::move(list), capabilityKey(nullptr));
  }
};

CalendarStoreEventSource::CalendarStoreEventSource(Dependencies dependencies)
    : state_(std::make_shared<State>()), executor_(std::make_unique<SerialExecutor>("calendar-source")) {
  state_->dependencies = std::move(dependencies);
  state_->store = state_->dependencies.makeStore();
}

CalendarStoreEventSource::~CalendarStoreEventSource() {
  // Whatever is still queued answers at once rather than reading.
  state_->cancel();
  executor_->shutdown();
}

void CalendarStoreEventSource::cancel() { state_->cancel(); }

void CalendarStoreEventSource::reopenStore() {
  auto state = state_;
  executor_->post([state] {
    state->guarded("opening the calendar folder", false, [&] {
      state->replaceStore();
      state->accessWasGranted = false;
      return true;
    });
  });
}

void CalendarStoreEventSource::requestAccess(std::function<void(bool)> done) {
  auto state = state_;
  executor_->post([state, done = std::move(done)] {
    done(state->guarded("asking for calendar access", false, [&] {
      const bool granted = state->store->requestFullAccess();
      if (granted) state->store->reset();
      return granted;
    }));
  });
}

void CalendarStoreEventSource::ensureAccess(std::function<void(bool)> done) {
  auto state = state_;
  executor_->post([state, done = std::move(done)] {
    done(state->guarded("checking calendar access", false, [&] { return state->ensureAccess(); }));
  });
}

void CalendarStoreEventSource::fetchEvents(std::int64_t startMs, std::int64_t endMs,
                                           std::function<void(CalendarFetchOutcome)> done) {
  auto state = state_;
  executor_->post([state, startMs, endMs, done = std::move(done)] {
    done(state->guarded("reading the calendars", CalendarFetchOutcome::of(CalendarFetchOutcome::Kind::failed),
                        [&] { return state->fetchEvents(startMs, endMs); }));
  });
}

void CalendarStoreEventSource::prepareHoldWrite(
    CalendarHoldPreparationRequest request,
    std::function<void(std::optional<CalendarPreparedHoldWrite>)> done) {
  auto state = state_;
  executor_->post([state, request = std::move(request), done = std::move(done)] {
    done(state->guarded("preparing a hold", std::optional<CalendarPreparedHoldWrite>(),
                        [&] { return state->prepareHoldWrite(request); }));
  });
}

void CalendarStoreEventSource::writeHold(CalendarPreparedHoldWrite write,
                                         std::function<void(CalendarHoldWriteOutcome)> done) {
  auto state = state_;
  executor_->post([state, write = std::move(write), done = std::move(done)] {
    done(state->guarded("writing a hold",
                        CalendarHoldWriteOutcome::of(CalendarHoldWriteOutcome::Kind::failed),
                        [&] { return state->writeHold(write); }));
  });
}

void CalendarStoreEventSource::locateHold(CalendarMarkerBinding binding,
                                          std::function<void(CalendarHoldLocateOutcome)> done) {
  auto state = state_;
  executor_->post([state, binding = std::move(binding), done = std::move(done)] {
    done(state->guarded("locating a hold",
                        CalendarHoldLocateOutcome::of(CalendarHoldLocateOutcome::Kind::unavailable),
                        [&] { return state->locateHold(binding); }));
  });
}

void CalendarStoreEventSource::verifyHold(std::string eventIdentifier, CalendarMarkerBinding binding,
                                          std::function<void(CalendarHoldVerifyOutcome)> done) {
  auto state = state_;
  executor_->post([state, eventIdentifier = std::move(eventIdentifier), binding = std::move(binding),
                   done = std::move(done)] {
    done(state->guarded("verifying a hold",
                        CalendarHoldVerifyOutcome::of(CalendarHoldVerifyOutcome::Kind::unavailable),
                        [&] { return state->verifyHold(eventIdentifier, binding); }));
  });
}

CalendarCapabilityKey CalendarStoreEventSource::capabilityKey(std::shared_ptr<const StoreCalendar> calendar) {
  auto state = state_;
  return executor_->submit([state, calendar] { return state->capabilityKey(calendar.get()); }).get();
}

std::int64_t hostOsMajorVersion() {
  const auto text = readFileAtMost("/etc/os-release", 64 * 1024);
  if (!text) return 0;
  std::size_t at = text->find("VERSION_ID=");
  while (at != std::string::npos && at != 0 && (*text)[at - 1] != '\n')
    at = text->find("VERSION_ID=", at + 1);
  if (at == std::string::npos) return 0;
  std::size_t begin = at + 11;
  if (begin < text->size() && ((*text)[begin] == '"' || (*text)[begin] == '\'')) ++begin;
  std::int64_t major = 0;
  const auto result = std::from_chars(text->data() + begin, text->data() + text->size(), major);
  return result.ec == std::errc() ? major : 0;
}

}  // namespace orlune
