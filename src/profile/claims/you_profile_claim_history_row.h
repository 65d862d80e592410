#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/records/you_profile_section_id.h"
#include "profile/claims/you_profile_claim_template.h"

namespace orlune {

// One recurring claim's history across weeks. Identified by (claimID,
// familyVersion).
struct YouProfileClaimHistoryRow {
  // Raw values "current", "earlier", "closed".
  enum class State { current, earlier, closed };

  std::string claimID;
  std::int64_t familyVersion = 1;  // > 0
  std::string family;
  YouProfileSectionID section = YouProfileSectionID::workingTime;
  State state = State::current;
  std::string heldSince;                  // day key
  std::string heldThrough;                // day key
  std::string firstWeek;                  // Monday day key
  std::string lastWeek;                   // Monday day key
  std::int64_t weeksHeld = 1;             // >= 1
  YouProfileClaimTemplate claimTemplate;  // "template": the latest template of the claim
  bool operator==(const YouProfileClaimHistoryRow&) const = default;
};

}  // namespace orlune
