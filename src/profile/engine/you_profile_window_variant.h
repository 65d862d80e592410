#pragma once

#include <optional>

#include "model/streams/period_range.h"
#include "profile/engine/you_profile_claim_contributors.h"
#include "profile/engine/you_profile_window_agreement.h"
#include "profile/engine/you_profile_window_measurement.h"

namespace orlune {

// A recurring claim checked again over the last two weeks.
struct YouProfileWindowVariant {
  PeriodRange window;
  int observedDays = 0;  // workdays observed in the window
  YouProfileWindowAgreement agreement = YouProfileWindowAgreement::insufficient;
  std::optional<YouProfileWindowMeasurement> measurement;  // absent when nothing could be measured
  std::optional<YouProfileClaimContributors> contributors;
  bool operator==(const YouProfileWindowVariant&) const = default;
};

}  // namespace orlune
