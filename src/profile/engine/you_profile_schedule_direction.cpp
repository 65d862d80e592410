#include "profile/engine/you_profile_schedule_direction.h"

namespace orlune {

std::string_view youProfileScheduleDirectionText(YouProfileScheduleDirection direction) {
  return direction == YouProfileScheduleDirection::before ? "before" : "after";
}

std::optional<YouProfileScheduleDirection> youProfileScheduleDirectionFromText(std::string_view text) {
  if (text == "before") return YouProfileScheduleDirection::before;
  if (text == "after") return YouProfileScheduleDirection::after;
  return std::nullopt;
}

}  // namespace orlune
