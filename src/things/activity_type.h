#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orlune {

// What the user was doing in an application or page; blocks store the label.
enum class ActivityType : std::uint8_t {
  videoMeeting,
  email,
  messaging,
  document,
  spreadsheet,
  presentation,
  files,
  calendar,
  codeReview,
  coding,
  reading,
  planning,
  design,
  media,
  social,
  browsing,
  terminal,
  directChat,
  groupChat,
  notes,
  productivity,
  utilities,
  other,
};

inline constexpr std::size_t kActivityTypeCount = 23;
const std::array<ActivityType, kActivityTypeCount>& allActivityTypes();

// "Video meeting", "Email", … "1:1 chat", "Group chat", … "Other".
std::string_view activityTypeLabel(ActivityType type);
// The type whose label equals the text exactly; none otherwise.
std::optional<ActivityType> activityTypeFromLabel(std::string_view label);

}  // namespace orlune
