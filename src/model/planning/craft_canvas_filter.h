#pragma once

#include <set>
#include <string>

namespace orlune {

// What the plan page's week canvas hides. The default hides no calendar and
// shows reminders.
struct CraftCanvasFilter {
  std::set<std::string> hiddenCalendarIDs;
  bool showsReminders = true;

  bool operator==(const CraftCanvasFilter&) const = default;
};

}  // namespace orlune
