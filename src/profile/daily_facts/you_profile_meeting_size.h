#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// Size class of a calendar meeting by its number of people: two, three to
// five, six or more. Stored as "one_on_one", "small_group", "large_group".
enum class YouProfileMeetingSize { oneOnOne, smallGroup, largeGroup };

inline std::string_view youProfileMeetingSizeRawValue(YouProfileMeetingSize size) {
  switch (size) {
    case YouProfileMeetingSize::oneOnOne:
      return "one_on_one";
    case YouProfileMeetingSize::smallGroup:
      return "small_group";
    case YouProfileMeetingSize::largeGroup:
      return "large_group";
  }
  return "one_on_one";
}

inline std::optional<YouProfileMeetingSize> youProfileMeetingSizeFromRawValue(std::string_view raw) {
  if (raw == "one_on_one") return YouProfileMeetingSize::oneOnOne;
  if (raw == "small_group") return YouProfileMeetingSize::smallGroup;
  if (raw == "large_group") return YouProfileMeetingSize::largeGroup;
  return std::nullopt;
}

}  // namespace orlune
