#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/you_profile_section_id.h"
#include "profile/claims/you_profile_claim_history_row.h"
#include "profile/engine/you_profile_observation.h"

namespace orlune {

class Calendar;

// "current", "earlier", "closed".
std::string_view youProfileClaimHistoryStateText(YouProfileClaimHistoryRow::State state);
// Case-sensitive; any other text gives nullopt.
std::optional<YouProfileClaimHistoryRow::State> youProfileClaimHistoryStateFromText(std::string_view text);

// The history of the profile's recurring claims across weeks: which still
// hold, which held earlier, and which a new version of their family closed.
// Every operation is pure.
namespace YouProfileClaimHistory {

// The identity of a stored claim.
struct Key {
  std::string claimID;
  std::int64_t familyVersion = 1;
  bool operator==(const Key&) const = default;
  auto operator<=>(const Key&) const = default;
};

inline Key keyOf(const YouProfileClaimHistoryRow& row) { return Key{row.claimID, row.familyVersion}; }

// Every finding family (the finding kind's case name) and its version;
// built once, read-only afterwards.
const std::map<std::string, std::int64_t, std::less<>>& familyVersions();

// Folds the recurring observations of the latest completed week into the
// stored rows: every stored row, changed or not, and a row for every new
// claim, ordered by claim id, then family version. Rows of a family whose
// version changed are closed; current rows not seen again turn earlier once
// their last week is over. Without a latest week only the version check
// runs. Duplicate stored keys keep the last row. Never fails.
std::vector<YouProfileClaimHistoryRow> reconcile(const std::vector<YouProfileClaimHistoryRow>& stored,
                                                 const std::vector<YouProfileObservation>& observations,
                                                 const std::optional<std::string>& latestCompletedWeek,
                                                 const Calendar& calendar);

// At most three claims of the section that no longer hold (earlier or
// closed, held two weeks or more, not current under any version), latest
// held first, one per claim id. Schedule-deviation claims count under
// working time.
std::vector<YouProfileClaimHistoryRow> earlierClaims(YouProfileSectionID section,
                                                     const std::vector<YouProfileClaimHistoryRow>& rows);

}  // namespace YouProfileClaimHistory
}  // namespace orlune
