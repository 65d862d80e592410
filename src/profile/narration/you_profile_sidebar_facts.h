#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "profile/engine/you_profile_analysis.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/narration/you_profile_sidebar.h"
#include "profile/source/you_profile_source_snapshot.h"

namespace orlune {

// The six facts beside the article and the readiness text, from the source
// snapshot and its analysis. Pure; never fails.
class YouProfileSidebarFacts {
 public:
  explicit YouProfileSidebarFacts(const YouProfileSharedCopy& shared) : shared_(shared) {}

  YouProfileSidebarFact evidencePeriod(const YouProfileSourceSnapshot& source,
                                       const YouProfileAnalysis& analysis) const;
  YouProfileSidebarFact observedCoverage(const YouProfileSourceSnapshot& source,
                                         const YouProfileRecentSummary& recent,
                                         const Calendar& calendar) const;
  YouProfileSidebarFact workingSchedule(const YouProfileSourceSnapshot& source) const;
  YouProfileSidebarFact meetingFreeTime(const YouProfileAnalysis& analysis) const;
  YouProfileSidebarFact reliableFocus(const YouProfileAnalysis& analysis) const;
  YouProfileSidebarFact frequentCollaborators(const YouProfileSourceSnapshot& source) const;
  // All six, each built once.
  YouProfileSidebar sidebar(const YouProfileSourceSnapshot& source, const YouProfileAnalysis& analysis,
                            const Calendar& calendar) const;

  YouProfileReadinessCopy readiness(int observedDays, int targetDays, int observedWeeks,
                                    int targetWeeks) const;

  // "Not recording …" over the first two gaps and how many more; none
  // without gaps.
  std::optional<std::string> evidencePeriodDetail(
      const std::vector<YouProfileRecordingGap>& gaps,
      const std::vector<YouProfileRecordingGapContext>& contexts) const;
  // The gap's day range, with the calendar titles that cover it when its
  // context has any.
  std::string gapStretchText(const PeriodRange& range,
                             const std::vector<YouProfileRecordingGapContext>& contexts) const;
  std::string meetingFreeTotalText(std::int64_t ms) const;
  std::string collaboratorNamesText(const std::vector<std::string>& names) const;

 private:
  const YouProfileSharedCopy& shared_;
};

}  // namespace orlune
