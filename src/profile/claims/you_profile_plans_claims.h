#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "profile/claims/you_profile_chapter_claim_context.h"
#include "profile/claims/you_profile_plans.h"
#include "profile/engine/you_profile_observation.h"
#include "profile/engine/you_profile_window_measurement.h"

namespace orlune {

// The plans-and-goals chapter: how much of the planned blocks went to the
// planned work, whether morning or afternoon blocks are kept more often, and
// what mostly took the place of blocks that slipped; each for all planned
// blocks and for the blocks of one plan label.
namespace YouProfilePlansClaims {

using Days = std::vector<YouProfileChapterClaimContext::Day>;
using Blocks = std::vector<YouProfilePlans::PlannedBlock>;
using BlockLabels = std::map<std::string, std::map<int, std::int64_t>>;  // day key → block index → label id
using LabelNames = std::map<std::int64_t, std::string>;

// Kept shares of morning and afternoon blocks, and which holds better.
struct HalfOfDay {
  bool morningHoldsBetter = false;
  double morningKept = 0;
  double afternoonKept = 0;
  bool operator==(const HalfOfDay&) const = default;
};

// The claims of every scope: only the single label's when every planned
// block carries the same named label, else all blocks first and then each
// named label by ascending id; per scope planned part, half of day and slip.
std::vector<YouProfileObservation> observations(const YouProfileChapterClaimContext& context,
                                                const BlockLabels& blockLabels, const LabelNames& names);

// The one named label every planned block of the days carries; nullopt when
// a block has none, two differ, there is no block or the label has no name.
std::optional<YouProfileClaimPlanLabel> singleLabel(const Days& days, const BlockLabels& blockLabels,
                                                    const LabelNames& names);
// The named labels of the days' blocks, by ascending id.
std::vector<YouProfileClaimPlanLabel> labels(const Days& days, const BlockLabels& blockLabels,
                                             const LabelNames& names);
// The planned blocks (at least 1 ms) of the days, narrowed to those carrying
// the label when one is given.
Blocks scopeBlocks(const Days& days, const std::optional<YouProfileClaimPlanLabel>& label,
                   const BlockLabels& blockLabels);

// Time on plan over planned time; nullopt without planned time.
std::optional<double> plannedPart(const Blocks& blocks);
// Kept blocks over all blocks; nullopt for no block.
std::optional<double> keptShare(const Blocks& blocks);
// Nullopt under 5 morning or 5 afternoon blocks, or when their kept shares
// differ by 0.1 or less.
std::optional<HalfOfDay> halfOfDay(const Blocks& blocks);
// The kept shares of both halves of the day (0 for a half without blocks).
YouProfileWindowMeasurement halfOfDayMeasurement(const Blocks& blocks);
// What filled the rest of most slipped blocks (the stream elsewhere is not
// considered): nullopt under `minimum` slipped blocks, when it filled fewer
// than half of them, or on a tie.
std::optional<YouProfilePlans::Replacement> dominantReplacement(const Blocks& blocks, int minimum);

std::optional<YouProfileObservation> plannedPartClaim(const YouProfileChapterClaimContext& context,
                                                      const std::optional<YouProfileClaimPlanLabel>& label,
                                                      const BlockLabels& blockLabels);
std::optional<YouProfileObservation> halfOfDayClaim(const YouProfileChapterClaimContext& context,
                                                    const std::optional<YouProfileClaimPlanLabel>& label,
                                                    const BlockLabels& blockLabels);
std::optional<YouProfileObservation> slipClaim(const YouProfileChapterClaimContext& context,
                                               const std::optional<YouProfileClaimPlanLabel>& label,
                                               const BlockLabels& blockLabels);

}  // namespace YouProfilePlansClaims
}  // namespace orlune
