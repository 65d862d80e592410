#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "profile/claims/you_profile_chapter_claim_context.h"
#include "profile/claims/you_profile_record_days.h"
#include "profile/claims/you_profile_record_history.h"
#include "profile/engine/you_profile_observation.h"
#include "things/category.h"

namespace orlune {

// The work-and-personal chapter: personal time a day and its busiest hour
// (recurring claims only), and the measures of its record lines.
namespace YouProfileWorkAndPersonalClaims {

using Days = std::vector<YouProfileChapterClaimContext::Day>;

// Work, personal and unclassified time on weekdays against weekends.
struct WeekSplit {
  std::int64_t weekdayDays = 0;
  std::int64_t weekdayWorkMs = 0;
  std::int64_t weekdayPersonalMs = 0;
  std::int64_t weekdayUnclassifiedMs = 0;
  std::int64_t weekendDays = 0;
  std::int64_t weekendWorkMs = 0;
  std::int64_t weekendPersonalMs = 0;
  std::int64_t weekendUnclassifiedMs = 0;
  bool operator==(const WeekSplit&) const = default;
};

// Personal time, then personal time of day, each when made.
std::vector<YouProfileObservation> observations(const YouProfileChapterClaimContext& context);
std::optional<YouProfileObservation> personalTime(const YouProfileChapterClaimContext& context);
std::optional<YouProfileObservation> personalTimeOfDay(const YouProfileChapterClaimContext& context);

// Personal ms a day over all the days (rounded); nullopt for none.
std::optional<std::int64_t> dailyPersonalMs(const Days& days);
// The days with a personal slot above 0, in their order.
Days personalDays(const Days& days);
// Start minute (multiple of 30) of the hour with most personal time, the
// earlier on ties; nullopt when no hour holds any.
std::optional<int> busiestPersonalHour(const std::vector<YouProfileClaimChapterFacts>& facts);
std::optional<int> busiestPersonalHourOfDays(const Days& days);

// Active days only; a day whose key does not parse counts as a weekday.
WeekSplit weekSplit(const YouProfileRecordDays& days, const Calendar& calendar);
// The one or two categories (largest first) that hold at least half of all
// personal time, each with an hour or more on at least 3 days.
std::vector<Category> personalCategories(const YouProfileRecordDays& days);
// Personal ms by hour of the day, given at least 3 days with personal time.
std::optional<std::array<std::int64_t, 24>> personalHours(const YouProfileRecordDays& days);

}  // namespace YouProfileWorkAndPersonalClaims
}  // namespace orlune
