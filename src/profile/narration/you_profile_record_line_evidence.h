#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "profile/narration/you_profile_evidence_copy.h"

namespace orlune {

// The evidence disclosure every Record line carries, from the day keys it
// counted (each once): recorded activity over the smallest to the largest
// day, metadata only, recording consent, the profile's retention policy.
// No counted day: no disclosure (the line is not produced).
std::optional<YouProfileEvidenceCopy> youProfileRecordLineEvidence(
    const std::vector<std::string>& countedDays, RetentionPolicy policy, std::string summary,
    const Localizer& localizer);

}  // namespace orlune
