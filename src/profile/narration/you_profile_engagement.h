#pragma once

#include <cstdint>
#include <vector>

#include "database/writes/you_engagement_event_write.h"
#include "profile/narration/you_profile_snapshot.h"

namespace orlune {

// What the You page counts when it reports a view.
struct YouProfileClaimCounts {
  std::int64_t recent = 0;
  std::int64_t recurring = 0;
  bool operator==(const YouProfileClaimCounts&) const = default;
};

// The evidence disclosures the page offers to expand, in page order: the
// synthesis's, then per section its own, its variant's and its bullets'.
// Record lines and earlier claims have none to offer.
std::vector<YouProfileEvidenceCopy> youProfileShownEvidence(const YouProfileSnapshot& snapshot);

// How many of the shown disclosures hold a recent and a recurring claim.
YouProfileClaimCounts youProfileClaimCounts(const YouProfileSnapshot& snapshot);

// The page-view event of a snapshot.
YouEngagementEvent youProfilePageViewed(const YouProfileSnapshot& snapshot);

}  // namespace orlune
