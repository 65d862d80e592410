#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// Which kinds of data a claim's evidence comes from. The raw value is the
// label shown for it.
enum class YouProfileEvidenceSource {
  recordedActivity,
  workingScheduleAndActivity,
  observedMeetingsAndActivity,
  calendarAndObservedMeetings,
  calendarPeopleAndObservedMeetings,
  zoomAndActivity,
};

// "Orlune activity", "Working schedule + Orlune activity", …
std::string_view youProfileEvidenceSourceText(YouProfileEvidenceSource source);
// Exact, case-sensitive; any other text gives nullopt.
std::optional<YouProfileEvidenceSource> youProfileEvidenceSourceFromText(std::string_view text);

}  // namespace orlune
