#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/streams/period_range.h"
#include "profile/engine/you_profile_calculation.h"
#include "profile/engine/you_profile_claim_contributors.h"
#include "profile/engine/you_profile_evidence_exception.h"

namespace orlune {

// How a claim was measured and compared.
struct YouProfileEvidenceDisclosure {
  std::optional<YouProfileClaimContributors> contributors;
  PeriodRange period;
  std::string comparison;  // one sentence naming what was compared
  std::optional<std::int64_t> expectedMs;
  std::optional<std::int64_t> measuredMs;
  int eligibleDays = 0;
  int eligibleWeeks = 0;
  int discoveryDays = 0;  // the older half; 0 for a recent claim
  int discoveryWeeks = 0;
  int confirmationDays = 0;  // the newer half; 0 for a recent claim
  int confirmationWeeks = 0;
  int candidateCases = 0;
  int baselineCases = 0;
  YouProfileCalculation calculation = YouProfileCalculation::consistentAcrossHalves;
  std::vector<YouProfileEvidenceException> exceptions;
  int censoredCases = 0;
  bool operator==(const YouProfileEvidenceDisclosure&) const = default;
};

}  // namespace orlune
