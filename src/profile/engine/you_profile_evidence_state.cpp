#include "profile/engine/you_profile_evidence_state.h"

#include <array>

namespace orlune {
namespace {

constexpr std::array<std::string_view, 6> kYouProfileEvidenceStateTexts = {
    "supported", "stillLearning", "unavailable", "partial", "noCoverage", "noActivity"};

}  // namespace

std::string_view youProfileEvidenceStateText(YouProfileEvidenceState state) {
  return kYouProfileEvidenceStateTexts[static_cast<std::size_t>(state)];
}

std::optional<YouProfileEvidenceState> youProfileEvidenceStateFromText(std::string_view text) {
  for (std::size_t index = 0; index < kYouProfileEvidenceStateTexts.size(); ++index) {
    if (kYouProfileEvidenceStateTexts[index] == text) return static_cast<YouProfileEvidenceState>(index);
  }
  return std::nullopt;
}

}  // namespace orlune
