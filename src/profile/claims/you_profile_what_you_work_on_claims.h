#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "things/work_type.h"
#include "profile/claims/you_profile_chapter_claim_context.h"
#include "profile/claims/you_profile_claim_template.h"
#include "profile/claims/you_profile_work_on_finding.h"
#include "profile/engine/you_profile_observation.h"

namespace orlune {

// The what-you-work-on chapter's claims: each main kind of work that takes a
// steady time a week, then the number of streams worked on a week.
namespace YouProfileWhatYouWorkOnClaims {

using Days = std::vector<YouProfileChapterClaimContext::Day>;
using StreamsByWeek = std::map<std::string, int>;  // week's Monday → distinct streams

// The kind claims followed by the streams claim when there is one.
std::vector<YouProfileObservation> observations(const YouProfileChapterClaimContext& context,
                                                const StreamsByWeek& streamsByWeek);
// Recurring kind claims (in the order of the main kinds of both halves),
// then recent ones (in the order of the main kinds of the last two weeks);
// no kind twice.
std::vector<YouProfileObservation> kindClaims(const YouProfileChapterClaimContext& context);
std::optional<YouProfileObservation> streamsClaim(const YouProfileChapterClaimContext& context,
                                                  const StreamsByWeek& streamsByWeek);

// The distinct Mondays of the days' weeks.
std::set<std::string> weeks(const Days& days, const Calendar& calendar);
// Focus and other time of the kind over the days.
std::int64_t kindMs(WorkType kind, const Days& days);
// Focus and other time of every kind entry over the days.
std::int64_t totalKindMs(const Days& days);
// The kinds (meeting and unclassified never) with at least a fifth of the
// total kind time, most time first, equal times by raw value.
std::vector<WorkType> mainKinds(const Days& days);

}  // namespace YouProfileWhatYouWorkOnClaims

// The stored template of a what-you-work-on finding: "whatYouWorkOn.kind"
// with the kind's raw value and its ms a week, or "whatYouWorkOn.streams"
// with streams a week in tenths.
YouProfileClaimTemplate youProfileWorkOnFindingTemplate(const YouProfileWorkOnFinding& finding);

}  // namespace orlune
