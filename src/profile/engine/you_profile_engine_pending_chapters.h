#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "profile/claims/you_profile_chapter_claim_context.h"
#include "profile/claims/you_profile_tools_source.h"
#include "profile/engine/you_profile_observation.h"

namespace orlune {

// The three chapter claim builders the analysis runs whose chapters are
// still being written: tools and flow, what you work on, and plans and
// goals. Each forwards to its chapter's builder; until a chapter exists it
// makes no claim.
namespace you_profile_engine_chapters {

std::vector<YouProfileObservation> toolsAndFlow(const YouProfileChapterClaimContext& context,
                                                const std::vector<YouProfileLoopDay>& loopDays,
                                                const std::map<std::string, YouProfileToolName>& toolNames);

std::vector<YouProfileObservation> whatYouWorkOn(const YouProfileChapterClaimContext& context,
                                                 const std::map<std::string, int>& streamsByWeek);

std::vector<YouProfileObservation> plansAndGoals(
    const YouProfileChapterClaimContext& context,
    const std::map<std::string, std::map<int, std::int64_t>>& blockLabels,
    const std::map<std::int64_t, std::string>& labelNames);

}  // namespace you_profile_engine_chapters
}  // namespace orlune
