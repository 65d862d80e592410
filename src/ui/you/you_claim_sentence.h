#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "database/writes/you_engagement_event_write.h"
#include "profile/narration/you_profile_evidence_copy.h"
#include "profile/narration/you_profile_marked_text.h"

namespace orlune {

// A claim that carries evidence, ready to flow: what a screen reader hears
// for the sentence and its word chunks (the last ending in a space before
// the evidence control).
struct YouClaimSentence {
  std::string accessibilityText;
  std::vector<std::vector<YouProfileMarkedText::Piece>> chunks;
  bool operator==(const YouClaimSentence&) const = default;
};

// The lead-in (when there is one, even empty) and the plain sentence,
// joined with ". ".
YouClaimSentence youClaimSentence(std::string_view text, const std::vector<YouProfileToolMark>& marks,
                                  const std::optional<std::string>& leadIn, const Localizer& localizer);

// "Supporting evidence. <summary>": the evidence control's spoken label.
std::string youEvidenceControlLabel(const YouProfileEvidenceCopy& evidence, const Localizer& localizer);

// The event a presentation of a claim's evidence reports.
YouEngagementEvent youEvidenceViewed(YouClaimScope scope, std::optional<YouProfileSectionID> section,
                                     const YouProfileEvidenceCopy& evidence);

// The lines under the evidence's summary: always the period, and how long
// the claim has held once that is two weeks or more.
std::vector<std::string> youEvidenceDetailLines(const YouProfileEvidenceCopy& evidence,
                                                const Localizer& localizer);

}  // namespace orlune
