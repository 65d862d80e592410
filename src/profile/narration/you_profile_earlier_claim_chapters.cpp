#include "profile/narration/you_profile_earlier_claim_chapters.h"

#include <array>
#include <functional>

#include "profile/narration/you_profile_claims_measures.h"
#include "profile/narration/you_profile_earlier_claim_text.h"
#include "profile/narration/you_profile_plans_narrator.h"
#include "profile/narration/you_profile_tools_narrator.h"
#include "profile/narration/you_profile_work_and_personal_narrator.h"
#include "profile/narration/you_profile_work_on_narrator.h"
#include "profile/narration/you_profile_working_time_narrator.h"

namespace orlune {

std::optional<std::string> youProfileEarlierChapterSentence(std::string_view key,
                                                            const std::map<std::string, std::string>& values,
                                                            const YouProfileSharedCopy& shared) {
  using ChapterSentence = std::function<std::optional<std::string>()>;
  const YouProfileClaimsPlansMeasures plansMeasures;
  const YouProfileClaimsToolLoopMeasures loopMeasures;
  const YouProfileClaimsWorkOnMeasures workOnMeasures;
  const YouProfileEarlierClaimText earlier(shared);
  const YouProfileWorkingTimeNarrator workingTime(shared);
  const YouProfileToolsNarrator tools(shared, loopMeasures);
  const YouProfileWorkAndPersonalNarrator workAndPersonal(shared);
  const YouProfileWorkOnNarrator workOn(shared, workOnMeasures);
  const YouProfilePlansNarrator plans(shared, plansMeasures);
  const std::array<ChapterSentence, 7> chapters = {
      [&] { return workingTime.earlierClaim(key, values); },      // working time
      [&] { return earlier.focusSentence(key, values); },         // focus
      [&] { return tools.earlierLoopClaim(key, values); },        // tools and flow
      [&] { return workAndPersonal.earlierClaim(key, values); },  // work and personal
      [&] { return workOn.earlierClaim(key, values); },           // what you work on
      [&] { return earlier.meetingsSentence(key, values); },      // meetings
      [&] { return plans.earlierClaim(key, values); },            // plans
  };
  for (const ChapterSentence& chapter : chapters) {
    if (std::optional<std::string> text = chapter()) return text;
  }
  return std::nullopt;
}

std::vector<YouProfileToolMark> youProfileEarlierChapterMarks(
    std::string_view key, const std::map<std::string, std::string>& values,
    const YouProfileSharedCopy& shared) {
  const YouProfileClaimsToolLoopMeasures loopMeasures;
  return YouProfileToolsNarrator(shared, loopMeasures).earlierLoopMarks(key, values);
}

}  // namespace orlune
