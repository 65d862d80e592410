#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calendar/calendar_store.h"
#include "platform/eds/eds_wire.h"
#include "platform/icalendar/icalendar_records.h"

namespace orlune {

class EdsBridgeConnection;
class Logger;

// A calendar of the desktop's calendar service as the store holds it: the
// source's UID is its identifier, its parent (the account) its source
// identifier, and its backend gives the kind of account:
//
// | backend                        | source type |
// |--------------------------------|-------------|
// | local                          | local       |
// | caldav, google                 | calDAV      |
// | ews, microsoft365              | exchange    |
// | webcal                         | subscribed  |
// | contacts (birthdays)           | birthdays   |
// | any other                      | other       |
std::shared_ptr<const StoreCalendar> edsStoreCalendar(const EdsCalendarRecord& record);

// The user's calendars as the desktop's calendar service (Evolution Data
// Server) keeps them: GNOME Calendar's and Evolution's calendars and those of
// every account added in the desktop's online accounts. Read through the
// desktop-calendar bridge (EdsBridgeConnection), never in the app.
//
// Access is "granted" while the service's registry answers; a service that
// is missing or does not answer is "denied". Every enabled calendar counts
// but those the user left out. Events are identified as calendar-folder
// events are (icalendar_store_events.h); recurring events are expanded by
// the service's own library, with the calendars' time zones.
//
// A calendar that cannot be read this time keeps the events of its last
// good read, with a line in the log; a read in which no calendar could be
// read, or that passes its bounds or its deadline, fails as a whole. A
// series the bridge was still expanding at a deadline is left out of later
// reads (logged), so one hostile event cannot fail every read.
//
// A new event is saved through the service into its calendar, its times in
// UTC (whole seconds), marked free or busy, with its URL.
class EdsCalendarStore final : public CalendarStore {
 public:
  struct Options {
    std::shared_ptr<EdsBridgeConnection> bridge;
    std::set<std::string> ownAddresses;       // the user's, besides those the service knows
    std::set<std::string> excludedCalendars;  // calendar identifiers the user left out
    EdsReadLimits limits;
    std::chrono::milliseconds callTimeout{5000};   // each call of the bridge to the service
    std::chrono::milliseconds listTimeout{10000};  // listing the calendars
    std::chrono::milliseconds readTimeout{60000};  // one read of events
    const Logger* logger = nullptr;
  };

  explicit EdsCalendarStore(Options options);
  ~EdsCalendarStore() override;

  CalendarAuthorization authorizationStatus() override;
  bool requestFullAccess() override;
  void reset() override;
  std::optional<std::vector<StoreEvent>> events(std::int64_t startMs, std::int64_t endMs) override;
  std::shared_ptr<const StoreCalendar> defaultCalendarForNewEvents() override;
  std::shared_ptr<const StoreCalendar> calendar(const std::string& identifier) override;
  StoreEventLookup event(const std::string& identifier) override;
  std::optional<std::string> saveNewEvent(const StoreNewEvent& event) override;
  void cancel() override;

  // The calendars the service lists now, those left out included; nothing
  // when it does not answer.
  std::optional<std::vector<EdsCalendarRecord>> listCalendars();

 private:
  struct Counted {
    EdsCalendarRecord record;
    std::shared_ptr<const StoreCalendar> calendar;
  };
  bool refreshCalendars();
  EdsRequest request(EdsRequest::Kind kind) const;
  void warn(const std::string& message) const;

  Options options_;
  std::vector<Counted> counted_;  // of the last listing, in its order
  bool listed_ = false;
  std::map<std::string, std::vector<IcalendarEvent>> lastGood_;  // by calendar
  std::set<EdsSeriesKey> skippedSeries_;
};

}  // namespace orlune
