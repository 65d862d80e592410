#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "things/work_type.h"
#include "profile/daily_facts/you_profile_meeting_size.h"
#include "profile/engine/you_profile_observation_finding.h"
#include "profile/engine/you_profile_window_measurement.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "settings/working_schedule.h"

namespace orlune {

// A claim sentence with the one sentence said beside it: the synthesis
// sentence, or the bullet under the claim.
struct YouProfileClaimSentences {
  std::string claim;
  std::string companion;
  bool operator==(const YouProfileClaimSentences&) const = default;
};

// The words of the focus and the collaboration-and-meetings claims: the
// claim sentence per finding and tier (recent or recurring), their bullets,
// and the sentence shown when the last two weeks disagreed with a recurring
// claim. Shares are spoken by band of the part in thousandths.
class YouProfileClaimCopy {
 public:
  explicit YouProfileClaimCopy(const YouProfileSharedCopy& shared) : shared_(shared) {}

  // Claim body and synthesis sentence (the same sentence).
  YouProfileClaimSentences timeInFocus(std::int64_t dailyMs, bool recent) const;
  // None for kinds of work without a phrase (meeting, unclassified).
  std::optional<std::string> focusKind(WorkType kind, bool recent, double part) const;
  std::string focusKindClause(const std::string& kindPhrase, double part) const;
  std::optional<std::string> focusVariant(const YouProfileObservationFinding& finding,
                                          const YouProfileWindowMeasurement& measurement) const;

  std::string meetingTime(std::int64_t weeklyMs, bool recent) const;
  std::string meetingKind(YouProfileMeetingSize size, bool recent, double part) const;
  std::string meetingSizePhrase(YouProfileMeetingSize size) const;
  std::string meetingKindClause(const std::string& sizePhrase, double part) const;
  // Claim sentence and bullet; the claim has only a recurring form.
  YouProfileClaimSentences busiestMeetingDay(ISOWeekday weekday, std::int64_t weekdayMs,
                                             std::int64_t otherMs) const;
  // Claim sentence and bullet.
  YouProfileClaimSentences busyAndClearDays(std::int64_t busyMs, std::int64_t clearMs, bool recent) const;
  std::string busyAndClearBullet(std::int64_t busyMs, std::int64_t clearMs) const;
  std::optional<std::string> meetingsVariant(const YouProfileObservationFinding& finding,
                                             const YouProfileWindowMeasurement& measurement) const;

  // The band of a part between 0 and 1, read in thousandths (halves away
  // from zero); a part that is not a number reads as 0.
  static YouProfileShareBand partBand(double part);

 private:
  const YouProfileSharedCopy& shared_;
};

}  // namespace orlune
