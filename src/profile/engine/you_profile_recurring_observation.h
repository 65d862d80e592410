#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "profile/engine/you_profile_claim_tenure.h"
#include "profile/engine/you_profile_observation.h"
#include "profile/engine/you_profile_recent_window.h"
#include "profile/engine/you_profile_recurring_records.h"

namespace orlune::you_profile_recurring_evidence {

// A day's weight for an observed amount: 0 when absent, else the amount
// (negative as 0) capped at the day's reference length (at least 1 ms).
std::int64_t dayWeightMs(const YouProfileFact& fact, std::optional<std::int64_t> observedMs,
                         std::int64_t standardDayMs);

// What a family states, apart from the fields every family fills alike.
struct FamilyClaim {
  std::string id;
  YouProfileSectionID section = YouProfileSectionID::focus;
  YouProfileObservationFinding finding;
  std::string comparison;
  YouProfileCalculation calculation = YouProfileCalculation::consistentAcrossHalves;
  int relevance = 0;
  int candidateCases = 0;
  int baselineCases = 0;
  std::vector<YouProfileEvidenceException> exceptions;
  int censoredCases = 0;
};

// The two halves of the evidence as the halves evaluations receive them.
struct EvidenceHalves {
  const std::vector<YouProfileFact>& discovery;
  const std::vector<YouProfileFact>& confirmation;
  const std::vector<std::string>& discoveryWeeks;
  const std::vector<std::string>& confirmationWeeks;
};

// A recurring claim over both halves; nullopt when the halves hold no day.
std::optional<YouProfileObservation> halvesObservation(const EvidenceHalves& halves,
                                                       const YouProfileClaimTenure& tenure, FamilyClaim claim,
                                                       std::optional<YouProfileWindowVariant> variant);

// A recent claim over the context's window.
YouProfileObservation recentObservation(const RecentContext& context, FamilyClaim claim);

// The window variant's frame: window and observed days of the recent window,
// agreement insufficient, no measurement.
YouProfileWindowVariant variantFrame(const YouProfileRecentWindow& window);

// The variant with `measurement` and held or differed.
YouProfileWindowVariant measuredVariant(const YouProfileRecentWindow& window, bool held,
                                        YouProfileWindowMeasurement measurement);

}  // namespace orlune::you_profile_recurring_evidence
