#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "profile/claims/you_profile_claim_history_row.h"
#include "profile/engine/you_profile_change_metric.h"
#include "profile/narration/you_profile_article.h"
#include "profile/narration/you_profile_shared_copy.h"

namespace orlune {

// The lines of claims that held earlier and no longer do: the days a stored
// claim held ("Until …: " or "From … to …: ") and its sentence in the past
// tense, started in lower case, rebuilt from the claim's stored template.
class YouProfileEarlierClaimText {
 public:
  using Values = std::map<std::string, std::string>;

  explicit YouProfileEarlierClaimText(const YouProfileSharedCopy& shared) : shared_(shared) {}

  // None when the template has no sentence. `earliestEvidenceDay` is the
  // first day of the loaded day facts; a claim that held from a later day
  // shows both of its days.
  std::optional<YouProfileEarlierClaimCopy> make(const YouProfileClaimHistoryRow& row,
                                                 const std::optional<std::string>& earliestEvidenceDay) const;
  // The past-tense sentence of a template key: the engine's own findings
  // here, every other key offered to the chapters in their fixed order.
  std::optional<std::string> sentence(std::string_view key, const Values& values) const;

  // The focus chapter's keys "timeInFocus" and "focusKind"; none otherwise.
  std::optional<std::string> focusSentence(std::string_view key, const Values& values) const;
  // The meetings chapter's keys "meetingTime", "meetingKind",
  // "busiestMeetingDay" and "meetingDayFocus"; none otherwise.
  std::optional<std::string> meetingsSentence(std::string_view key, const Values& values) const;
  // The two meeting-free keys of an older weekly-change family version.
  std::optional<std::string> meetingFreeTimeSentence(std::string_view key, const Values& values) const;
  // A weekly change: the later amount, the earlier one and when the later
  // period began ("before mid-March").
  std::string earlierWeeklyChange(YouProfileChangeMetric metric, std::int64_t earlierMs, std::int64_t laterMs,
                                  std::string_view laterStart) const;

  // A stored decimal integer; none when missing or not an integer.
  static std::optional<std::int64_t> integerValue(const Values& values, const std::string& name);

 private:
  // The engine's older findings: none when the key is not one of them.
  std::optional<std::optional<std::string>> engineSentence(std::string_view key, const Values& values) const;
  std::optional<std::string> weeklyChangeSentence(std::string_view key, const Values& values) const;

  const YouProfileSharedCopy& shared_;
};

}  // namespace orlune
