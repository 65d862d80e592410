#include "profile/engine/you_profile_observation.h"

#include <utility>

namespace orlune {

YouProfileObservation YouProfileObservation::withContributors(
    YouProfileClaimContributors contributors, std::optional<YouProfileWindowVariant> newVariant) const {
  YouProfileObservation copy = *this;
  copy.evidence.contributors = std::move(contributors);
  if (copy.evidence.exceptions.size() >= 4) copy.evidence.exceptions.resize(3);
  if (newVariant) copy.variant = std::move(newVariant);
  if (copy.tier != YouProfileClaimTier::recurring) copy.variant.reset();
  return copy;
}

}  // namespace orlune
