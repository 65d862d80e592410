#include "calendar/calendar_name_directory.h"

namespace orlune {

void CalendarNameDirectory::update(const std::vector<CalendarEventData>& events) {
  std::map<std::string, std::string> fetched;
  for (const auto& event : events) {
    if (event.calendarTitle) fetched.emplace(event.calendarID, *event.calendarTitle);  // first one counts
  }
  std::lock_guard lock(mutex_);
  for (auto& [id, title] : fetched) names_[id] = std::move(title);
}

std::map<std::string, std::string> CalendarNameDirectory::names() const {
  std::lock_guard lock(mutex_);
  return names_;
}

}  // namespace orlune
