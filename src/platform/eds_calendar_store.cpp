#include "platform/eds_calendar_store.h"

#include <climits>

#include "base/calendar.h"
#include "base/logger.h"
#include "calendar/calendar_hold_marker.h"
#include "platform/eds_bridge_connection.h"
#include "platform/icalendar/icalendar_new_event.h"
#include "platform/icalendar_store_events.h"

namespace orlune {

namespace {

// The latest instant a new event may take: 9999-12-31T23:59:59Z.
constexpr std::int64_t kLatestEdsEventMs = 253'402'300'799'000;

StoreSourceType edsSourceType(std::string_view backend) {
  if (backend == "local") return StoreSourceType::local;
  if (backend == "caldav" || backend == "google") return StoreSourceType::calDAV;
  if (backend == "ews" || backend == "microsoft365") return StoreSourceType::exchange;
  if (backend == "webcal") return StoreSourceType::subscribed;
  if (backend == "contacts") return StoreSourceType::birthdays;
  return StoreSourceType::other;
}

// Whether a text is a RECURRENCE-ID as the events carry it: a date, or a
// date and time (UTC or local).
bool isEdsRecurrenceIdText(std::string_view text) {
  auto digits = [&](std::size_t from, std::size_t count) {
    if (text.size() < from + count) return false;
    for (std::size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
  };
  if (text.size() == 8) return digits(0, 8);
  if (text.size() != 15 && text.size() != 16) return false;
  return digits(0, 8) && text[8] == 'T' && digits(9, 6) && (text.size() == 15 || text[15] == 'Z');
}

}  // namespace

std::shared_ptr<const StoreCalendar> edsStoreCalendar(const EdsCalendarRecord& record) {
  auto calendar = std::make_shared<StoreCalendar>();
  calendar->identifier = record.uid;
  calendar->title = record.displayName.empty() ? record.uid : record.displayName;
  calendar->sourceIdentifier = record.parentUid.empty() ? "eds:" + record.uid : record.parentUid;
  calendar->sourceType = edsSourceType(record.backendName);
  if (record.color) calendar->color = parseCalendarColor(*record.color);
  calendar->allowsContentModifications = record.writable;
  return calendar;
}

EdsCalendarStore::EdsCalendarStore(Options options) : options_(std::move(options)) {}

EdsCalendarStore::~EdsCalendarStore() = default;

void EdsCalendarStore::warn(const std::string& message) const {
  if (options_.logger) options_.logger->warning(LogCategory::Calendar, message);
}

EdsRequest EdsCalendarStore::request(EdsRequest::Kind kind) const {
  EdsRequest request;
  request.kind = kind;
  request.limits = options_.limits;
  request.callTimeoutMs = static_cast<std::uint32_t>(options_.callTimeout.count());
  request.hostZone = Calendar::current().zoneIdentifier();
  return request;
}

std::optional<std::vector<EdsCalendarRecord>> EdsCalendarStore::listCalendars() {
  if (!options_.bridge) return std::nullopt;
  const auto answer = options_.bridge->call(request(EdsRequest::Kind::calendars), {}, options_.listTimeout);
  if (answer.end != EdsBridgeConnection::End::replied || answer.reply.status != EdsStatus::ok)
    return std::nullopt;
  return answer.reply.calendars;
}

bool EdsCalendarStore::refreshCalendars() {
  auto calendars = listCalendars();
  if (!calendars) {
    listed_ = false;
    counted_.clear();
    return false;
  }
  counted_.clear();
  for (auto& record : *calendars) {
    if (options_.excludedCalendars.count(record.uid) != 0) continue;
    auto calendar = edsStoreCalendar(record);
    counted_.push_back({std::move(record), std::move(calendar)});
  }
  listed_ = true;
  return true;
}

CalendarAuthorization EdsCalendarStore::authorizationStatus() {
  return refreshCalendars() ? CalendarAuthorization::fullAccess : CalendarAuthorization::denied;
}

bool EdsCalendarStore::requestFullAccess() {
  return authorizationStatus() == CalendarAuthorization::fullAccess;
}

void EdsCalendarStore::reset() {
  lastGood_.clear();
  skippedSeries_.clear();
}

void EdsCalendarStore::cancel() {
  if (options_.bridge) options_.bridge->cancel();
}

std::optional<std::vector<StoreEvent>> EdsCalendarStore::events(std::int64_t startMs, std::int64_t endMs) {
  if (!refreshCalendars()) return std::nullopt;
  EdsRequest asked = request(EdsRequest::Kind::events);
  asked.windowStart = startMs;
  asked.windowEnd = endMs;
  for (const auto& counted : counted_) asked.calendarUids.push_back(counted.record.uid);
  asked.skippedSeries.assign(skippedSeries_.begin(), skippedSeries_.end());

  std::vector<std::vector<IcalendarEvent>> read(counted_.size());
  std::vector<std::optional<EdsStatus>> statuses(counted_.size());
  std::optional<std::size_t> current;
  std::string currentSeries;
  bool broken = false;
  auto onFrame = [&](const IcalendarFrame& frame) {
    if (isEdsFrame(frame, EdsFrameType::calendarBegin)) {
      const auto index = decodeIcalendarIndex(frame.payload);
      current.reset();
      if (index && *index < read.size()) current = *index;
      broken = broken || !current;
      currentSeries.clear();
    } else if (isEdsFrame(frame, EdsFrameType::seriesBegin)) {
      currentSeries = decodeEdsText(frame.payload).value_or(std::string());
    } else if (isEdsFrame(frame, EdsFrameType::event)) {
      auto event = decodeIcalendarEvent(frame.payload);
      if (!event || !current) {
        broken = true;
        return;
      }
      read[*current].push_back(std::move(*event));
    } else if (isEdsFrame(frame, EdsFrameType::calendarEnd)) {
      const auto status = decodeEdsStatus(frame.payload);
      if (!status || !current) {
        broken = true;
        return;
      }
      statuses[*current] = *status;
      currentSeries.clear();
    }
  };
  const auto answer = options_.bridge->call(asked, onFrame, options_.readTimeout);
  using End = EdsBridgeConnection::End;
  if (answer.end == End::timedOut) {
    if (current && !currentSeries.empty()) {
      skippedSeries_.insert({counted_[*current].record.uid, currentSeries});
      warn(
          "calendar: a recurring event of the desktop's calendars took longer than allowed and is left out "
          "from now on");
    } else {
      warn("calendar: the desktop's calendars took longer than allowed to read");
    }
    return std::nullopt;
  }
  if (answer.end != End::replied) {
    warn("calendar: the desktop-calendar bridge ended before the calendars were read");
    return std::nullopt;
  }
  if (broken || answer.reply.status != EdsStatus::ok) {
    warn("calendar: the desktop's calendars could not be read: " +
         (answer.reply.message.empty() ? std::string(edsStatusText(answer.reply.status))
                                       : answer.reply.message));
    return std::nullopt;
  }
  if (!answer.reply.message.empty()) warn("calendar: " + answer.reply.message);

  std::map<std::string, std::vector<IcalendarEvent>> good;
  std::size_t readable = 0;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < counted_.size(); ++i) {
    const std::string& uid = counted_[i].record.uid;
    if (statuses[i] == EdsStatus::ok) {
      good[uid] = std::move(read[i]);
      ++readable;
    } else if (auto it = lastGood_.find(uid); it != lastGood_.end()) {
      good[uid] = std::move(it->second);
      ++kept;
    }
  }
  if (!counted_.empty() && readable == 0) {
    warn("calendar: none of the desktop's calendars could be read: " + answer.reply.message);
    return std::nullopt;
  }
  lastGood_ = std::move(good);
  if (kept != 0) {
    warn("calendar: kept the events of " + std::to_string(kept) +
         " desktop calendars that could not be read this time from their last good read");
  }
  if (readable + kept < counted_.size()) {
    warn("calendar: " + std::to_string(counted_.size() - readable - kept) +
         " desktop calendars could not be read and are left out this time");
  }

  std::vector<StoreEvent> out;
  for (const auto& counted : counted_) {
    auto it = lastGood_.find(counted.record.uid);
    if (it == lastGood_.end()) continue;
    std::set<std::string> own = options_.ownAddresses;
    own.insert(counted.record.ownAddresses.begin(), counted.record.ownAddresses.end());
    const IcalendarStoreEvents convert(own);
    for (const auto& event : it->second) {
      if (event.uid.empty()) continue;
      convert.append(event, counted.calendar, event.uid, startMs, endMs, out);
    }
  }
  return out;
}

std::shared_ptr<const StoreCalendar> EdsCalendarStore::defaultCalendarForNewEvents() {
  if (!listed_ && !refreshCalendars()) return nullptr;
  for (const auto& counted : counted_) {
    if (counted.record.isDefault && counted.record.writable) return counted.calendar;
  }
  for (const auto& counted : counted_) {
    if (counted.record.writable) return counted.calendar;
  }
  return nullptr;
}

std::shared_ptr<const StoreCalendar> EdsCalendarStore::calendar(const std::string& identifier) {
  if (!refreshCalendars()) return nullptr;
  for (const auto& counted : counted_) {
    if (counted.record.uid == identifier) return counted.calendar;
  }
  return nullptr;
}

StoreEventLookup EdsCalendarStore::event(const std::string& identifier) {
  const auto slash = identifier.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == identifier.size()) return {};
  if (!refreshCalendars()) return {.event = std::nullopt, .failed = true};
  const std::string calendarUid = identifier.substr(0, slash);
  std::string uid = identifier.substr(slash + 1);
  std::optional<std::string> recurrenceId;
  if (const auto hash = uid.rfind('#');
      hash != std::string::npos && isEdsRecurrenceIdText(uid.substr(hash + 1))) {
    recurrenceId = uid.substr(hash + 1);
    uid.resize(hash);
  }
  const Counted* owner = nullptr;
  for (const auto& counted : counted_) {
    if (counted.record.uid == calendarUid) owner = &counted;
  }
  if (owner == nullptr) return {};
  EdsRequest asked = request(EdsRequest::Kind::lookup);
  asked.calendarUids = {calendarUid};
  asked.uid = uid;
  asked.recurrenceId = recurrenceId;
  std::optional<IcalendarEvent> found;
  const auto answer = options_.bridge->call(
      asked,
      [&](const IcalendarFrame& frame) {
        if (!isEdsFrame(frame, EdsFrameType::event) || found) return;
        found = decodeIcalendarEvent(frame.payload);
      },
      options_.listTimeout);
  if (answer.end != EdsBridgeConnection::End::replied) return {.event = std::nullopt, .failed = true};
  if (answer.reply.status == EdsStatus::notFound || (answer.reply.status == EdsStatus::ok && !found))
    return {};
  if (answer.reply.status != EdsStatus::ok) return {.event = std::nullopt, .failed = true};
  std::set<std::string> own = options_.ownAddresses;
  own.insert(owner->record.ownAddresses.begin(), owner->record.ownAddresses.end());
  std::vector<StoreEvent> converted;
  IcalendarStoreEvents(own).append(*found, owner->calendar, found->uid.empty() ? uid : found->uid, INT64_MIN,
                                   INT64_MAX, converted);
  if (converted.empty()) return {};
  return {.event = std::move(converted.front()), .failed = false};
}

std::optional<std::string> EdsCalendarStore::saveNewEvent(const StoreNewEvent& event) {
  auto refuse = [this](std::string_view message) -> std::optional<std::string> {
    warn(std::string(message));
    return std::nullopt;
  };
  if (!event.calendar) return refuse("calendar: refused to write an event without a calendar");
  if (event.startMs % 1000 != 0 || event.endMs % 1000 != 0 || event.startMs < 0 ||
      event.endMs > kLatestEdsEventMs || event.endMs <= event.startMs) {
    return refuse("calendar: refused to write an event whose times a calendar cannot hold exactly");
  }
  const auto target = calendar(event.calendar->identifier);
  if (!target || !target->allowsContentModifications) {
    return refuse("calendar: refused to write into a desktop calendar that is not writable");
  }
  const std::string uid = randomLowercaseUuid();
  const std::string text = icalendarNewEventText({uid, event.title, event.startMs, event.endMs,
                                                  event.availability == StoreAvailability::free, event.url});
  if (text.empty()) return refuse("calendar: could not build a new calendar event");
  EdsRequest asked = request(EdsRequest::Kind::create);
  asked.calendarUids = {target->identifier};
  asked.icalendarText = text;
  const auto answer = options_.bridge->call(asked, {}, options_.listTimeout);
  if (answer.end != EdsBridgeConnection::End::replied || answer.reply.status != EdsStatus::ok ||
      answer.reply.createdUid.empty()) {
    return refuse("calendar: the desktop's calendar service did not save a new event: " +
                  (answer.reply.message.empty() ? std::string(edsStatusText(answer.reply.status))
                                                : answer.reply.message));
  }
  return target->identifier + "/" + answer.reply.createdUid;
}

}  // namespace orlune
