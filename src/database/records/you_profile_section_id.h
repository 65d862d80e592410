#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orlune {

// The eight sections of the You article, in article order. Text values equal
// the case names.
enum class YouProfileSectionID {
  workingTime,
  focus,
  whatYouWorkOn,
  toolsAndFlow,
  collaborationAndMeetings,
  workAndPersonal,
  plansAndGoals,
  whatIsChanging,
};

inline constexpr std::array<YouProfileSectionID, 8> kAllYouProfileSectionIDs = {
    YouProfileSectionID::workingTime,
    YouProfileSectionID::focus,
    YouProfileSectionID::whatYouWorkOn,
    YouProfileSectionID::toolsAndFlow,
    YouProfileSectionID::collaborationAndMeetings,
    YouProfileSectionID::workAndPersonal,
    YouProfileSectionID::plansAndGoals,
    YouProfileSectionID::whatIsChanging};

std::string_view youProfileSectionIDText(YouProfileSectionID section);
// Case-sensitive; unknown text gives nullopt.
std::optional<YouProfileSectionID> youProfileSectionIDFromText(std::string_view text);

}  // namespace orlune
