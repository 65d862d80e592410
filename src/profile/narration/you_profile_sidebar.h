#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/engine/you_profile_evidence_state.h"
#include "settings/working_schedule.h"

namespace orlune {

// The six sidebar facts, in showing order. Raw values equal the case names.
enum class YouProfileSidebarFactID {
  evidencePeriod,
  observedCoverage,
  workingSchedule,
  meetingFreeTime,
  reliableFocus,
  frequentCollaborators,
};
inline constexpr std::array<YouProfileSidebarFactID, 6> kAllYouProfileSidebarFactIDs = {
    YouProfileSidebarFactID::evidencePeriod,  YouProfileSidebarFactID::observedCoverage,
    YouProfileSidebarFactID::workingSchedule, YouProfileSidebarFactID::meetingFreeTime,
    YouProfileSidebarFactID::reliableFocus,   YouProfileSidebarFactID::frequentCollaborators};
std::string_view youProfileSidebarFactIDText(YouProfileSidebarFactID id);
std::optional<YouProfileSidebarFactID> youProfileSidebarFactIDFromText(std::string_view text);

struct YouProfileSidebarFact {
  YouProfileSidebarFactID id = YouProfileSidebarFactID::evidencePeriod;
  std::string title;
  std::string value;
  std::optional<std::string> detail;
  YouProfileEvidenceState state = YouProfileEvidenceState::stillLearning;
  std::vector<WorkingScheduleDisplayGroup> scheduleGroups;  // working-schedule fact only
  bool operator==(const YouProfileSidebarFact&) const = default;
};

// One fact per id, each carrying its own id.
struct YouProfileSidebar {
  YouProfileSidebarFact evidencePeriod{YouProfileSidebarFactID::evidencePeriod};
  YouProfileSidebarFact observedCoverage{YouProfileSidebarFactID::observedCoverage};
  YouProfileSidebarFact workingSchedule{YouProfileSidebarFactID::workingSchedule};
  YouProfileSidebarFact meetingFreeTime{YouProfileSidebarFactID::meetingFreeTime};
  YouProfileSidebarFact reliableFocus{YouProfileSidebarFactID::reliableFocus};
  YouProfileSidebarFact frequentCollaborators{YouProfileSidebarFactID::frequentCollaborators};
  bool operator==(const YouProfileSidebar&) const = default;

  // The facts the page shows, in fact-id order, each kept by its state.
  std::vector<YouProfileSidebarFact> visibleFacts() const;
};

// How much evidence has been gathered against its targets.
struct YouProfileReadinessCopy {
  int observedDays = 0;
  int targetDays = 0;
  int observedWeeks = 0;
  int targetWeeks = 0;
  std::string title;
  std::string value;
  std::string detail;
  bool operator==(const YouProfileReadinessCopy&) const = default;
};

}  // namespace orlune
