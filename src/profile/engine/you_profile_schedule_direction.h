#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// Which side of the working schedule activity fell on: before its start or
// after its end. Text values equal the case names.
enum class YouProfileScheduleDirection { before, after };

std::string_view youProfileScheduleDirectionText(YouProfileScheduleDirection direction);
// Case-sensitive; unknown text gives nullopt.
std::optional<YouProfileScheduleDirection> youProfileScheduleDirectionFromText(std::string_view text);

}  // namespace orlune
