#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/claims/you_profile_record_days.h"
#include "profile/claims/you_profile_record_history.h"
#include "profile/engine/you_profile_observation_finding.h"
#include "profile/engine/you_profile_window_measurement.h"
#include "profile/narration/you_profile_article.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/source/you_profile_source_snapshot.h"
#include "things/category.h"

namespace orlune {

class Calendar;

// The words of the "Work and personal" chapter: personal time a day and its
// busiest hour in every wording, and the Record lines of weekday, weekend
// and time-of-day personal time.
class YouProfileWorkAndPersonalNarrator {
 public:
  using Days = std::vector<YouProfileRecordHistory::Day>;

  explicit YouProfileWorkAndPersonalNarrator(const YouProfileSharedCopy& shared) : shared_(shared) {}

  std::string personalTimeClaim(std::int64_t dailyMs) const;
  std::string personalTimeOfDayClaim(int startMinute) const;
  std::optional<std::string> fortnightVariant(const YouProfileObservationFinding& finding,
                                              const YouProfileWindowMeasurement& measurement) const;
  std::optional<std::string> earlierClaim(std::string_view templateKey,
                                          const std::map<std::string, std::string>& values) const;

  // Weekday and weekend lines, then the time-of-day line.
  std::vector<YouProfileRecordLine> recordLines(const YouProfileSourceSnapshot& snapshot,
                                                const Calendar& calendar) const;
  std::vector<YouProfileRecordLine> splitLines(const YouProfileRecordDays& days, RetentionPolicy policy,
                                               const Calendar& calendar) const;
  std::optional<YouProfileRecordLine> timeOfDayLine(const YouProfileRecordDays& days,
                                                    RetentionPolicy policy) const;
  std::string weekdayLine(std::int64_t dayCount, std::int64_t personalMs,
                          const std::vector<Category>& leadingCategories) const;
  std::string weekendLine(std::int64_t workMs, std::int64_t personalMs, std::int64_t unclassifiedMs) const;
  std::optional<std::string> timeOfDayText(const YouProfileRecordDays& days) const;
  std::string evidenceSummary(std::int64_t dayCount) const;
  std::string categoryPhrase(Category category) const;

 private:
  const YouProfileSharedCopy& shared_;
};

}  // namespace orlune
