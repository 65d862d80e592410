#include "profile/narration/you_profile_sidebar.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, 6> kYouProfileSidebarFactIDTexts = {
    "evidencePeriod",  "observedCoverage", "workingSchedule",
    "meetingFreeTime", "reliableFocus",    "frequentCollaborators"};

bool sidebarFactIsShown(YouProfileSidebarFactID id, YouProfileEvidenceState state) {
  using S = YouProfileEvidenceState;
  switch (id) {
    case YouProfileSidebarFactID::evidencePeriod:
      return state == S::supported || state == S::partial;
    case YouProfileSidebarFactID::observedCoverage:
      return state == S::supported || state == S::partial || state == S::noCoverage || state == S::noActivity;
    case YouProfileSidebarFactID::workingSchedule:
      return true;
    case YouProfileSidebarFactID::meetingFreeTime:
      return state == S::supported || state == S::partial || state == S::noActivity;
    case YouProfileSidebarFactID::reliableFocus:
    case YouProfileSidebarFactID::frequentCollaborators:
      return state == S::supported;
  }
  return false;
}

}  // namespace

std::string_view youProfileSidebarFactIDText(YouProfileSidebarFactID id) {
  return kYouProfileSidebarFactIDTexts[static_cast<std::size_t>(id)];
}

std::optional<YouProfileSidebarFactID> youProfileSidebarFactIDFromText(std::string_view text) {
  for (std::size_t index = 0; index < kYouProfileSidebarFactIDTexts.size(); ++index) {
    if (kYouProfileSidebarFactIDTexts[index] == text) return static_cast<YouProfileSidebarFactID>(index);
  }
  return std::nullopt;
}

std::vector<YouProfileSidebarFact> YouProfileSidebar::visibleFacts() const {
  std::vector<YouProfileSidebarFact> facts;
  for (const YouProfileSidebarFact* fact : {&evidencePeriod, &observedCoverage, &workingSchedule,
                                            &meetingFreeTime, &reliableFocus, &frequentCollaborators}) {
    if (sidebarFactIsShown(fact->id, fact->state)) facts.push_back(*fact);
  }
  return facts;
}

}  // namespace orlune
