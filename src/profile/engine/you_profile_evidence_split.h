#pragma once

#include <optional>
#include <string>
#include <vector>

#include "profile/engine/you_profile_claim_tenure.h"
#include "profile/engine/you_profile_fact.h"
#include "profile/engine/you_profile_observation_weighting.h"
#include "profile/engine/you_profile_week_metric.h"

namespace orlune {

// The completed weeks cut into an older (discovery) and a newer
// (confirmation) half; a recurring claim must show in both.
struct YouProfileEvidenceSplit {
  std::vector<YouProfileFact> discovery;  // week after week, each ascending
  std::vector<YouProfileFact> confirmation;
  std::vector<std::string> discoveryWeeks;  // Mondays, ascending
  std::vector<std::string> confirmationWeeks;
  YouProfileObservationWeighting weighting;
  bool operator==(const YouProfileEvidenceSplit&) const = default;

  // nullopt with fewer than 4 weeks or fewer than 5 facts in either half;
  // an odd count gives the newer half the extra week.
  static std::optional<YouProfileEvidenceSplit> make(const std::vector<YouProfileWeekMetric>& completedWeeks,
                                                     std::int64_t standardDayMs);

  // Since and through both halves' facts, holding for the weeks of both;
  // nullopt when both halves are empty.
  static std::optional<YouProfileClaimTenure> evidencePeriod(const YouProfileEvidenceSplit& split);
};

}  // namespace orlune
