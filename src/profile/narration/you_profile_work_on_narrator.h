#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/claims/you_profile_work_on_finding.h"
#include "profile/engine/you_profile_window_measurement.h"
#include "profile/narration/you_profile_article.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/narration/you_profile_work_on_measures.h"
#include "profile/source/you_profile_source_snapshot.h"

namespace orlune {

class Calendar;

// The words of the "What you work on" chapter: the kinds-of-work and
// streams-a-week claims in every wording, their evidence summaries, and the
// Record lines of kinds, streams and work items.
class YouProfileWorkOnNarrator {
 public:
  YouProfileWorkOnNarrator(const YouProfileSharedCopy& shared, const YouProfileWorkOnMeasures& measures)
      : shared_(shared), measures_(measures) {}

  // The claim sentence, recurring or recent.
  std::string claimText(const YouProfileWorkOnFinding& finding, bool recent) const;
  // The rendered claim: the sentence as body and synthesis, no bullets.
  YouProfileRenderedObservation claim(const YouProfileWorkOnFinding& finding, std::string id, bool recent,
                                      YouProfileEvidenceCopy evidence,
                                      std::optional<YouProfileVariantCopy> variant) const;
  std::optional<std::string> fortnightVariant(const YouProfileWindowMeasurement& measurement) const;
  std::optional<std::string> earlierClaim(std::string_view templateKey,
                                          const std::map<std::string, std::string>& values) const;
  std::string evidenceSummary(bool streams) const;

  // Kinds, streams a week, main streams, work items, issue stay,
  // pull-request stay, each when it can be worded.
  std::vector<YouProfileRecordLine> recordLines(const YouProfileSourceSnapshot& snapshot,
                                                const Calendar& calendar) const;
  std::optional<std::string> kindsLine(const std::vector<YouProfileWorkOnMeasures::KindTime>& kindTimes,
                                       double weeks) const;
  // The streams-a-week sentence, then the main-streams sentence.
  std::vector<std::string> streamsLines(const YouProfileStreamRecord& streams, int weekCount,
                                        double weeks) const;
  // The work-items sentence, then the issue and pull-request stay sentences
  // that exist.
  struct WorkItemsLines {
    std::optional<std::string> items;
    std::optional<std::string> issueStay;
    std::optional<std::string> pullRequestStay;
    bool operator==(const WorkItemsLines&) const = default;
  };
  WorkItemsLines workItemsLines(const YouProfileWorkOnMeasures::WorkItemCounts& counts, int weekCount) const;
  static std::optional<std::int64_t> weeklyItemCount(std::int64_t total, int weekCount);
  std::string issuesPhrase(std::int64_t perWeek) const;
  std::string pullRequestsPhrase(std::int64_t perWeek) const;
  // The middle half of the stays (ascending); none below four stays.
  std::optional<std::string> stayLine(const std::vector<std::int64_t>& stays, bool pullRequests) const;

 private:
  std::string kindPhrase(WorkType kind) const;

  const YouProfileSharedCopy& shared_;
  const YouProfileWorkOnMeasures& measures_;
};

}  // namespace orlune
