#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "model/streams/period_range.h"
#include "profile/engine/you_profile_claim_tenure.h"
#include "profile/engine/you_profile_fact.h"
#include "profile/engine/you_profile_observation_weighting.h"

namespace orlune {

class Calendar;

// The last two weeks before today: the 14 days from today − 14 to today − 1.
struct YouProfileRecentWindow {
  PeriodRange range;
  std::vector<YouProfileFact> facts;     // the observed facts of allFacts
  std::vector<YouProfileFact> allFacts;  // every eligible fact in range, ascending
  YouProfileObservationWeighting weighting;
  bool operator==(const YouProfileRecentWindow&) const = default;

  // The window over eligible facts sorted by day; nullopt when today's key
  // cannot be stepped.
  static std::optional<YouProfileRecentWindow> make(const std::vector<YouProfileFact>& eligibleFacts,
                                                    std::string_view today, const Calendar& calendar,
                                                    std::int64_t standardDayMs);

  // Since and through the observed facts, and the number of distinct ISO
  // weeks they fall in; nullopt without an observed fact.
  static std::optional<YouProfileClaimTenure> evidencePeriod(const YouProfileRecentWindow& window,
                                                             const Calendar& calendar);
};

}  // namespace orlune
