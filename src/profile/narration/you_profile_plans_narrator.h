#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/engine/you_profile_observation_finding.h"
#include "profile/engine/you_profile_window_measurement.h"
#include "profile/narration/you_profile_article.h"
#include "profile/narration/you_profile_plans_measures.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/source/you_profile_source_snapshot.h"

namespace orlune {

class Calendar;

// The words of the "Plans and goals" chapter: its three claims (how much of
// the planned time went to the planned work, which half of the day holds
// better, what took the place of slipped blocks) in every wording, its
// Record lines and its planned-versus-recorded chart.
class YouProfilePlansNarrator {
 public:
  using Measures = YouProfilePlansMeasures;

  // The claim of the morning-or-afternoon finding with its kept-blocks
  // sentence.
  struct HalfOfDayClaim {
    std::string claim;
    std::string keptSentence;
    bool operator==(const HalfOfDayClaim&) const = default;
  };

  YouProfilePlansNarrator(const YouProfileSharedCopy& shared, const Measures& measures)
      : shared_(shared), measures_(measures) {}

  // "nearly all" … "a little" of the fraction, banded in thousandths.
  std::string partPhrase(double fraction) const;

  std::string plannedPartClaim(const std::optional<std::string>& labelName, bool recent, double part) const;
  HalfOfDayClaim halfOfDayHoldClaim(const YouProfileHalfOfDayHold& finding) const;
  std::string slipReplacementClaim(const YouProfileSlipReplacement& finding) const;
  std::string slipReplacementClaimForLabel(const YouProfilePlanReplacement& replacement,
                                           const std::string& labelName) const;
  std::string keptBlocksSentence(const std::optional<std::string>& labelName, double morningKept,
                                 double afternoonKept) const;

  // The past-tense sentence of a stored plans claim, lower case first; none
  // for another template or one that lacks what it needs.
  std::optional<std::string> earlierClaim(std::string_view templateKey,
                                          const std::map<std::string, std::string>& values) const;
  std::optional<std::string> earlierSlipClaimForLabel(const std::optional<std::string>& replacementKey,
                                                      const std::string& labelName) const;

  // How the last two weeks differed; none unless finding and measurement
  // are of the same plans kind.
  std::optional<std::string> fortnightVariant(const YouProfileObservationFinding& finding,
                                              const YouProfileWindowMeasurement& measurement) const;

  // Record lines: schedule, planned and recorded, kept and missed, halves of
  // the day, replacements, goals; none below five active days.
  std::vector<YouProfileRecordLine> recordLines(const YouProfileSourceSnapshot& snapshot,
                                                const Calendar& calendar) const;
  std::string scheduleLine(int startedBefore, int workdays) const;
  std::string plannedAndRecordedLine(const Measures::PlannedAndRecorded& entry,
                                     const YouProfilePlansSource& plans) const;
  // The kept sentence, then the halves-of-day sentence when both halves
  // had at least two blocks.
  std::vector<std::string> keptLines(const Measures::KeptCounts& counts) const;
  std::string replacementsLine(const Measures::Slips& slips, const YouProfilePlansSource& plans) const;
  std::string replacementPart(const YouProfilePlanReplacement& replacement, int count,
                              const YouProfilePlansSource& plans) const;
  std::string streamReplacementPart(int count, std::int64_t streamID,
                                    const YouProfilePlansSource& plans) const;
  std::vector<std::string> goalLines(const YouProfileSourceSnapshot& snapshot,
                                     const Calendar& calendar) const;
  std::string labelName(const Measures::Label& label, const YouProfilePlansSource& plans) const;

  // The planned-versus-recorded chart of the label with the most planned
  // time, over its last twelve weeks at most.
  std::optional<YouProfilePlanVsRecordCopy> planVsRecordCopy(const YouProfileSourceSnapshot& snapshot,
                                                             const Calendar& calendar) const;

 private:
  struct GoalProgress {
    std::optional<Measures::Progress> focus;
    std::optional<Measures::Progress> meetingCap;
  };
  GoalProgress goalProgress(const YouProfileSourceSnapshot& snapshot, const Calendar& calendar) const;
  std::vector<std::string> goalTexts(const YouProfileSourceSnapshot& snapshot,
                                     const GoalProgress& progress) const;

  const YouProfileSharedCopy& shared_;
  const Measures& measures_;
};

}  // namespace orlune
