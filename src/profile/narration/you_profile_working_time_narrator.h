#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "profile/claims/you_profile_record_days.h"
#include "profile/claims/you_profile_record_history.h"
#include "profile/engine/you_profile_fact.h"
#include "profile/engine/you_profile_observation_finding.h"
#include "profile/engine/you_profile_window_measurement.h"
#include "profile/narration/you_profile_article.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/source/you_profile_source_snapshot.h"
#include "settings/working_schedule.h"

namespace orlune {

class Calendar;

// The words of the "Your working time" chapter: when workdays start and
// which weekday runs longest in every wording, and the Record lines of start
// and finish, hours, time within the schedule, the longest day and time
// outside the schedule.
class YouProfileWorkingTimeNarrator {
 public:
  // Days of a record history, pointed into rather than copied: a long
  // history's days hold megabytes of chapter material.
  using DayRefs = YouProfileRecordDays;

  // A claim and its synthesis sentence.
  struct ClaimText {
    std::string text;
    std::string synthesis;
    bool operator==(const ClaimText&) const = default;
  };
  // A claim, its synthesis sentence and its bullet.
  struct LongestWeekdayText {
    std::string text;
    std::string synthesis;
    std::string bullet;
    bool operator==(const LongestWeekdayText&) const = default;
  };
  // The weekday with the highest mean active time and that mean.
  struct WeekdayMean {
    ISOWeekday weekday = ISOWeekday::monday;
    std::int64_t meanMs = 0;
    bool operator==(const WeekdayMean&) const = default;
  };

  explicit YouProfileWorkingTimeNarrator(const YouProfileSharedCopy& shared) : shared_(shared) {}

  ClaimText dayStartClaim(int startMinute, bool recent) const;
  LongestWeekdayText longestWeekdayClaim(ISOWeekday weekday, std::int64_t weekdayMs,
                                         std::int64_t otherMs) const;
  std::optional<std::string> fortnightVariant(const YouProfileObservationFinding& finding,
                                              const YouProfileWindowMeasurement& measurement) const;
  std::optional<std::string> earlierClaim(std::string_view templateKey,
                                          const std::map<std::string, std::string>& values) const;

  // Start and finish, hours, within hours, longest day, outside the
  // schedule, outside-hours workdays, each when it can be said.
  std::vector<YouProfileRecordLine> recordLines(const YouProfileSourceSnapshot& snapshot,
                                                const Calendar& calendar) const;
  std::optional<YouProfileRecordLine> startAndFinishLine(const YouProfileRecordHistory& record,
                                                         RetentionPolicy policy) const;
  std::optional<YouProfileRecordLine> hoursLine(const YouProfileRecordHistory& record,
                                                const WorkingSchedule& schedule, RetentionPolicy policy,
                                                const Calendar& calendar) const;
  std::optional<YouProfileRecordLine> withinHoursLine(const YouProfileRecordHistory& record,
                                                      const WorkingSchedule& schedule, RetentionPolicy policy,
                                                      const Calendar& calendar) const;
  std::optional<YouProfileRecordLine> longestDayLine(const YouProfileRecordHistory& record,
                                                     const WorkingSchedule& schedule, RetentionPolicy policy,
                                                     const Calendar& calendar) const;
  std::optional<YouProfileRecordLine> outsideScheduleLine(const std::vector<YouProfileFact>& facts,
                                                          RetentionPolicy policy,
                                                          const std::set<ISOWeekday>& scheduledWeekdays,
                                                          const Calendar& calendar) const;
  std::optional<YouProfileRecordLine> outsideHoursWorkdaysLine(const std::vector<YouProfileFact>& facts,
                                                               RetentionPolicy policy) const;

  // The active days on weekdays the schedule has hours for, in history
  // order.
  static DayRefs scheduledActiveDays(const YouProfileRecordHistory& record, const WorkingSchedule& schedule,
                                     const Calendar& calendar);
  // Active time of one day between two minutes of the day, from its
  // half-hour totals.
  static std::int64_t activeWithinMinutes(const YouProfileClaimChapterFacts::WorkClassTime& halfHours,
                                          int startMinute, int endMinute);
  // The weekday with at least three days and the highest mean (Monday first
  // on ties).
  static std::optional<WeekdayMean> longestWeekday(const DayRefs& days, const Calendar& calendar);

 private:
  const YouProfileSharedCopy& shared_;
};

}  // namespace orlune
