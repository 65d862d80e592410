#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/streams/period_range.h"
#include "profile/daily_facts/you_profile_analytics.h"
#include "profile/engine/you_profile_fact.h"

namespace orlune {

// The length of a standard working day (at least 1 ms), with which per-day
// measurements are capped and per-workday values scaled.
struct YouProfileObservationWeighting {
  std::int64_t standardDayMs = 28'800'000;
  bool operator==(const YouProfileObservationWeighting&) const = default;
};

namespace you_profile_cohorts {

// Derivation version 7 under the requested schedule revision (both absent,
// or both present and equal).
bool isEligible(const YouProfileFact& fact, std::optional<std::int64_t> scheduleRevision);

// A day that can be measured: covered, partial or without coverage, civil
// time continuous, at least 1 ms recorded and work modes present.
bool isObserved(const YouProfileFact& fact);

// expectedMs when above 0, else the standard day.
std::int64_t referenceDayMs(const YouProfileFact& fact, std::int64_t standardDayMs);
// recordedMs (negative as 0) capped at the reference day length; 0 when absent.
std::int64_t recordedWeightMs(const YouProfileFact& fact, std::int64_t standardDayMs);
// coveredMs capped at the reference day length; 0 when absent or negative.
std::int64_t coveredWeightMs(const YouProfileFact& fact, std::int64_t standardDayMs);

// The four modes summed; absent for an empty list or when a fact has none.
std::optional<YouProfileAnalytics::ModeSummary> summedWorkModes(const std::vector<YouProfileFact>& facts);

// The modes with each day scaled down to its reference day length when it
// recorded more, summed in floating point in list order and rounded once
// (halves away from zero). Absent for an empty list or when a fact lacks work
// modes or has less than 1 ms recorded.
std::optional<YouProfileAnalytics::ModeSummary> cappedWorkModes(const std::vector<YouProfileFact>& facts,
                                                                std::int64_t standardDayMs);

// The smallest and the largest day key of the facts; absent for none.
std::optional<PeriodRange> period(const std::vector<YouProfileFact>& facts);

}  // namespace you_profile_cohorts
}  // namespace orlune
