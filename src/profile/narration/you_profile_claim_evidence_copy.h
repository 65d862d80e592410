#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/engine/you_profile_observation.h"
#include "profile/narration/you_profile_evidence_copy.h"
#include "profile/narration/you_profile_shared_copy.h"

namespace orlune {

// The calendar titles of events that covered one stretch without recording.
struct YouProfileRecordingGapCalendar {
  PeriodRange range;
  std::vector<std::string> calendarLabels;
  bool operator==(const YouProfileRecordingGapCalendar&) const = default;
};

// One day of an observed Zoom meeting's evidence.
struct YouProfileVideoMeetingDay {
  std::string day;
  int cases = 0;
  std::int64_t overlapMs = 0;
  bool operator==(const YouProfileVideoMeetingDay&) const = default;
};

// Where the evidence of a finding comes from.
YouProfileEvidenceSource youProfileEvidenceSourceOf(const YouProfileObservationFinding& finding);

// The evidence disclosures of the You article's claims with the sentences
// they use: how often a claim was seen, what it was measured on and how, and
// which stretch went unrecorded.
class YouProfileClaimEvidenceCopy {
 public:
  explicit YouProfileClaimEvidenceCopy(const YouProfileSharedCopy& shared) : shared_(shared) {}

  std::string recurringRepetition(const YouProfileEvidenceDisclosure& disclosure) const;
  std::string recentRepetition(const YouProfileEvidenceDisclosure& disclosure) const;
  std::string recurringSummary(int workdays, int weeks, const std::optional<YouProfileWindowVariant>& variant,
                               const std::optional<std::string>& gapNote) const;
  std::string recentSummary(int workdays) const;
  std::string methodSentence(const YouProfileObservationFinding& finding) const;
  // The first gap overlapping the recent range, worded with the titles of
  // the calendar events recorded for exactly that gap.
  std::optional<std::string> recordingGapNote(
      const std::optional<PeriodRange>& recentRange, const std::vector<PeriodRange>& gaps,
      const std::vector<YouProfileRecordingGapCalendar>& contexts) const;

  YouProfileEvidenceCopy forObservation(const YouProfileObservation& observation, RetentionPolicy policy,
                                        const std::optional<std::string>& gapNote) const;
  YouProfileEvidenceCopy forVariant(const YouProfileWindowVariant& variant,
                                    const YouProfileObservation& observation, RetentionPolicy policy) const;
  YouProfileEvidenceCopy namedMeeting(YouProfileSourceRecord record, int effectCount, int weekCount,
                                      std::optional<YouProfileClaimContributors> contributors) const;
  YouProfileEvidenceCopy videoMeeting(const std::string& start, const std::string& end,
                                      RetentionPolicy policy, int meetingCount, std::int64_t otherAppMs,
                                      const std::vector<YouProfileVideoMeetingDay>& days) const;

  // "Mar 5, 2024 – Mar 9, 2024".
  static std::string periodLabel(const PeriodRange& window);

 private:
  std::vector<YouProfileSourcedContributors> sourced(
      const std::optional<YouProfileClaimContributors>& c) const;

  const YouProfileSharedCopy& shared_;
};

}  // namespace orlune
