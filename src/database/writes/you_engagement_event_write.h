#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "database/records/you_profile_claim_tier.h"
#include "database/records/you_profile_section_id.h"

namespace orlune {

class DatabaseQueue;

// The scope of a You-page claim.
enum class YouClaimScope { synthesis, section, bullet, variant };

inline constexpr YouClaimScope kAllYouClaimScopes[] = {YouClaimScope::synthesis, YouClaimScope::section,
                                                       YouClaimScope::bullet, YouClaimScope::variant};

std::string_view rawValue(YouClaimScope scope);
// Exactly one of the four raw values; nothing for any other text.
std::optional<YouClaimScope> youClaimScopeFromText(std::string_view text);

// How the user used the You page.
struct YouEngagementEvent {
  struct PageViewed {
    std::int64_t recentClaims = 0;
    std::int64_t recurring = 0;
    bool operator==(const PageViewed&) const = default;
  };
  struct EvidenceViewed {
    YouClaimScope scope = YouClaimScope::synthesis;
    std::optional<YouProfileSectionID> section;
    YouProfileClaimTier tier = YouProfileClaimTier::capability;
    bool operator==(const EvidenceViewed&) const = default;
  };
  std::variant<PageViewed, EvidenceViewed> value;
  bool operator==(const YouEngagementEvent&) const = default;
};

enum class YouEngagementWriteResult {
  recorded,
  // The table's tier list has no "record": such an expansion is not stored
  // (a refused write would otherwise fail the You page's call).
  skippedUnstorableTier,
};

// Stores one engagement event with the given instant and day key in one write
// of its own. Throws the database error.
YouEngagementWriteResult insertYouEngagementEvent(DatabaseQueue& database, const YouEngagementEvent& event,
                                                  std::int64_t ts, std::string_view day);

}  // namespace orlune
