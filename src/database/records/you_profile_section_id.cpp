#include "database/records/you_profile_section_id.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, 8> kYouProfileSectionIDTexts = {
    "workingTime",     "focus",         "whatYouWorkOn", "toolsAndFlow", "collaborationAndMeetings",
    "workAndPersonal", "plansAndGoals", "whatIsChanging"};

}  // namespace

std::string_view youProfileSectionIDText(YouProfileSectionID section) {
  return kYouProfileSectionIDTexts[static_cast<std::size_t>(section)];
}

std::optional<YouProfileSectionID> youProfileSectionIDFromText(std::string_view text) {
  for (std::size_t index = 0; index < kYouProfileSectionIDTexts.size(); ++index) {
    if (kYouProfileSectionIDTexts[index] == text) return static_cast<YouProfileSectionID>(index);
  }
  return std::nullopt;
}

}  // namespace orlune
