#pragma once

#include <optional>
#include <string>

#include "database/records/you_profile_claim_tier.h"
#include "database/records/you_profile_section_id.h"
#include "profile/engine/you_profile_claim_contributors.h"
#include "profile/engine/you_profile_claim_tenure.h"
#include "profile/engine/you_profile_evidence_disclosure.h"
#include "profile/engine/you_profile_observation_finding.h"
#include "profile/engine/you_profile_window_variant.h"

namespace orlune {

// One claim about how the user works: what was found, where in the article
// it belongs, how strongly and how long it has held, how it was measured,
// whether the last two weeks agree, and how prominent it is.
struct YouProfileObservation {
  std::string id;  // dotted family name, e.g. "focus.timeInFocus"; breaks relevance ties
  YouProfileSectionID section = YouProfileSectionID::workingTime;
  YouProfileObservationFinding finding;
  YouProfileEvidenceDisclosure evidence;
  YouProfileClaimTier tier = YouProfileClaimTier::recent;
  YouProfileClaimTenure tenure;
  std::optional<YouProfileWindowVariant> variant;
  int relevance = 0;  // higher comes first within a section
  bool operator==(const YouProfileObservation&) const = default;

  // A copy carrying `contributors`, at most three evidence exceptions (the
  // first ones) when it has four or more, and `variant` when one is given.
  // Only a recurring claim keeps a variant.
  YouProfileObservation withContributors(YouProfileClaimContributors contributors,
                                         std::optional<YouProfileWindowVariant> variant) const;
};

}  // namespace orlune
