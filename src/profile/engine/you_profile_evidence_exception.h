#pragma once

#include <cstdint>

namespace orlune {

enum class YouProfileEvidenceExceptionKind {
  partialDays,  // days left out for their coverage state …
  noCoverageDays,
  unavailableDays,
  censoredCases,      // cases cut off before their end
  incomparableWeeks,  // weeks that were not comparable
};

// What a claim's evidence left out, and how much.
struct YouProfileEvidenceException {
  YouProfileEvidenceExceptionKind kind = YouProfileEvidenceExceptionKind::partialDays;
  std::int64_t count = 0;
  bool operator==(const YouProfileEvidenceException&) const = default;
};

}  // namespace orlune
