#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "base/calendar.h"
#include "platform/eds/eds_wire.h"
#include "platform/icalendar/icalendar_records.h"

typedef struct _ECalClient ECalClient;

namespace orlune {

class EdsCallDeadline;

// Reads events out of one opened calendar of the calendar service, inside
// the bounds of one request. Times come from the service's own recurrence
// expansion (libecal) with the calendar's time zones; dates and floating
// times are local days and times of the request's host zone.
//
// A range query of the service (3.46) keeps returning a moved occurrence of
// a series at its old time until the service restarts, while a lookup by
// UID sees it at once. So the range query only says which events touch the
// window: every series among them is read again by its UID, and expanded
// from that, with its overridden occurrences in place of the ones they
// replace. (A series whose every occurrence is outside the window but for
// one moved into it is still missed until the service restarts.)
class EdsEventReader {
 public:
  struct Sink {
    std::function<void(std::string_view uid)> seriesBegin;  // before a series is expanded
    std::function<void(IcalendarEvent)> event;
  };

  EdsEventReader(const EdsRequest& request, Calendar host, EdsCallDeadline& deadline);

  // The events of one calendar that overlap the request's window, without
  // the series the request skips.
  EdsStatus readWindow(ECalClient* client, const std::string& calendarUid, const Sink& sink,
                       std::string& message);
  // The event with this UID (and recurrence id, as written) at its own
  // times: a series at its first occurrence.
  EdsStatus lookup(ECalClient* client, const std::string& uid, const std::optional<std::string>& recurrenceId,
                   const Sink& sink, std::string& message);

  // The read as a whole passed its bounds (occurrences or text): it fails.
  bool overBudget() const { return overBudget_; }
  // Events left out for their size or number of occurrences, for the log.
  std::uint64_t leftOut() const { return leftOut_; }

 private:
  struct Reading;
  void emit(IcalendarEvent event, const Sink& sink);

  const EdsRequest& request_;
  Calendar host_;
  EdsCallDeadline& deadline_;
  std::uint64_t occurrences_ = 0;
  std::uint64_t textBytes_ = 0;
  std::uint64_t leftOut_ = 0;
  bool overBudget_ = false;
};

}  // namespace orlune
