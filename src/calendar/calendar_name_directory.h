#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "calendar/calendar_event_data.h"

namespace orlune {

// Calendar titles by calendar identifier, refreshed by every successful
// fetch and read by the pages that list calendars. Shared between threads;
// every read and merge is atomic. Never stored.
class CalendarNameDirectory {
 public:
  // Merges the titles of one fetch: the first title of each calendar in
  // list order replaces the stored one; calendars absent from the fetch keep
  // theirs.
  void update(const std::vector<CalendarEventData>& events);
  // A copy of the whole map.
  std::map<std::string, std::string> names() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> names_;
};

}  // namespace orlune
