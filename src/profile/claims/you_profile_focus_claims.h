#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "things/work_type.h"
#include "profile/claims/you_profile_chapter_claim_context.h"
#include "profile/engine/you_profile_observation.h"

namespace orlune {

// The focus chapter: time a day in long stretches of focus, and the kind of
// work that fills them. Every context day counts, with or without a stretch.
namespace YouProfileFocusClaims {

using Days = std::vector<YouProfileChapterClaimContext::Day>;

// The kind of work with most long-stretch time, and its share of it all.
struct LeadingKind {
  WorkType kind = WorkType::unclassified;
  double share = 0;
  bool operator==(const LeadingKind&) const = default;
};

// Time in focus, then the focus kind, each when made.
std::vector<YouProfileObservation> observations(const YouProfileChapterClaimContext& context);
std::optional<YouProfileObservation> timeInFocus(const YouProfileChapterClaimContext& context);
std::optional<YouProfileObservation> focusKind(const YouProfileChapterClaimContext& context);

// Long-stretch time a day over all the days (truncated); nullopt for none.
std::optional<std::int64_t> dailyFocusMs(const Days& days);
// Nullopt under an hour of long-stretch time in all, or without a kind
// other than meeting and unclassified; equal totals go to the raw value
// first in text order.
std::optional<LeadingKind> leadingKind(const Days& days);

}  // namespace YouProfileFocusClaims
}  // namespace orlune
