#pragma once

#include <map>
#include <string>
#include <vector>

#include "profile/claims/you_profile_chapter_claim_context.h"
#include "profile/claims/you_profile_tools_source.h"
#include "profile/engine/you_profile_observation.h"

namespace orlune {

// The tools-and-flow chapter: at most one claim, that most working sessions
// follow the same loop of tools; recurring when the loop dominates both
// halves, else recent when it dominates the last two weeks.
namespace YouProfileToolsClaims {

// `loopDays` and `toolNames` are those of the tools source.
std::vector<YouProfileObservation> observations(const YouProfileChapterClaimContext& context,
                                                const std::vector<YouProfileLoopDay>& loopDays,
                                                const std::map<std::string, YouProfileToolName>& toolNames);

}  // namespace YouProfileToolsClaims
}  // namespace orlune
