// The profile benches' year: each recorded day of the year-sized history
// analysed into its stored day facts and chapter facts, as the daily
// derivation stores them, with a fixed stand-in for stream ownership.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/days/civil_time_eras.h"
#include "database/queries/day_queries.h"
#include "database/records/block.h"
#include "database/sql/connection.h"
#include "model/streams/stream_ownership.h"
#include "profile/daily_facts/you_profile_activity.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "settings/working_schedule.h"
#include "testing/year_history/year_history.h"

namespace orlune::bench {

// Ownership stand-in for the day facts: every thing belongs to one of 40 streams.
class YouProfileBenchStreamOwners final : public StreamOwnerLookup {
 public:
  std::optional<std::int64_t> owner(std::int64_t thingID, std::int64_t, std::int64_t) const override {
    return thingID % 40 + 1;
  }
};

// Derives and stores one recorded day's facts (under the given schedule
// revision) and chapter facts.
inline void deriveYouProfileBenchDay(Connection& c, const std::string& day,
                                     const std::vector<CivilTimeEra>& eras,
                                     const StreamOwnershipSnapshot& ownership,
                                     const ChapterPlannedBlockSource& plans, std::int64_t scheduleRevision) {
  namespace YPA = orlune::YouProfileAnalytics;
  const auto window = CivilTimeEras::window(day, eras, testing::yearHistoryCalendar());
  if (!window) return;
  const auto blocks = BlockQueries::fetchDay(c, day);
  YPA::DayInput input;
  const auto overlap = sqlArguments(window->end, window->start);
  c.forEach(
      "SELECT start_ts, end_ts FROM day_events WHERE kind = 'unobserved' AND start_ts < ? AND end_ts > ?",
      overlap, [&](const Row& r) {
        input.unobserved.push_back({r.int64("start_ts"), r.int64("end_ts")});
      });
  c.forEach("SELECT start_ts, end_ts FROM meeting_spans WHERE start_ts < ? AND end_ts > ?", overlap,
            [&](const Row& r) {
              input.meetings.push_back({r.int64("start_ts"), r.int64("end_ts")});
            });
  for (const auto& i : WorkingSchedule::defaultSchedule().intervals(day, window->calendar)) {
    input.schedule.push_back({i.startMs, i.endMs});
  }
  const YouProfileBenchStreamOwners owners;
  for (const auto& block : blocks) input.activities.push_back(YPA::activityFromBlock(block, owners));
  input.windowStart = window->start;
  input.windowEnd = window->end;
  input.calendar = window->calendar;
  YouProfileDayFactRow::fromResult(day, YPA::analyzeDay(input), window->end + 3'600'000, scheduleRevision,
                                   false, window->zoneAssumed)
      .save(c);
  YouProfileChapterFactRow::deriveAndSave(day, window->start, window->end, window->calendar, blocks,
                                          ownership, input.unobserved, input.meetings, plans, c);
}

}  // namespace orlune::bench
