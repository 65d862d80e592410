#include "things/activity_type.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, kActivityTypeCount> kLabels = {
    "Video meeting", "Email",    "Messaging",    "Document",  "Spreadsheet", "Presentation",
    "Files",         "Calendar", "Code review",  "Coding",    "Reading",     "Planning",
    "Design",        "Media",    "Social",       "Browsing",  "Terminal",    "1:1 chat",
    "Group chat",    "Notes",    "Productivity", "Utilities", "Other",
};

}  // namespace

const std::array<ActivityType, kActivityTypeCount>& allActivityTypes() {
  static const std::array<ActivityType, kActivityTypeCount> types = [] {
    std::array<ActivityType, kActivityTypeCount> out{};
    for (std::size_t i = 0; i < kActivityTypeCount; ++i) out[i] = static_cast<ActivityType>(i);
    return out;
  }();
  return types;
}

std::string_view activityTypeLabel(ActivityType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < kActivityTypeCount ? kLabels[index] : std::string_view("Other");
}

std::optional<ActivityType> activityTypeFromLabel(std::string_view label) {
  for (std::size_t i = 0; i < kActivityTypeCount; ++i) {
    if (kLabels[i] == label) return static_cast<ActivityType>(i);
  }
  return std::nullopt;
}

}  // namespace orlune
