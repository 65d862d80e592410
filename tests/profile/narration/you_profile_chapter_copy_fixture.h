#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "profile/claims/you_profile_record_days.h"
#include "profile/engine/you_profile_observation.h"
#include "profile/narration/you_profile_plans_measures.h"
#include "profile/narration/you_profile_tool_loop_measures.h"
#include "profile/narration/you_profile_work_on_measures.h"
#include "profile/source/you_profile_source_snapshot.h"

namespace orlune::chapter_copy_testing {

// Plans measures that hand back what a test put in.
class FakePlansMeasures : public YouProfilePlansMeasures {
 public:
  std::vector<Block> blockList;
  std::optional<Progress> startedBefore;
  std::vector<PlannedAndRecorded> entries;
  std::optional<KeptCounts> kept;
  std::optional<Slips> slips;
  std::optional<Progress> focusGoal;
  std::optional<Progress> meetingCap;

  std::vector<Block> blocks(const YouProfileRecordHistory&, const YouProfilePlansSource&,
                            const Calendar&) const override {
    return blockList;
  }
  std::optional<Progress> startedBeforeSchedule(const YouProfileRecordHistory&, const WorkingSchedule&,
                                                const Calendar&) const override {
    return startedBefore;
  }
  std::vector<PlannedAndRecorded> plannedAndRecorded(const std::vector<Block>&, const YouProfilePlansSource&,
                                                     const Calendar&) const override {
    return entries;
  }
  std::optional<KeptCounts> keptCounts(const std::vector<Block>&) const override { return kept; }
  std::optional<Slips> slipReplacements(const std::vector<Block>&,
                                        const YouProfilePlansSource&) const override {
    return slips;
  }
  std::optional<Progress> focusGoalProgress(const YouProfilePlansSource::Goal&,
                                            const YouProfileRecordHistory&, const WorkingSchedule&,
                                            const Calendar&) const override {
    return focusGoal;
  }
  std::optional<Progress> meetingCapProgress(const YouProfilePlansSource::Goal&,
                                             const YouProfileRecordHistory&, const WorkingSchedule&,
                                             const std::string&, const Calendar&) const override {
    return meetingCap;
  }
};

// Tool-loop measures that hand back what a test put in; the keys turn by
// `turn` places.
class FakeToolLoopMeasures : public YouProfileToolLoopMeasures {
 public:
  std::optional<Recurring> loop;
  std::size_t turn = 0;
  std::vector<YouProfileLoopMoveCount> moves;

  std::optional<Recurring> recurring(const std::vector<YouProfileLoopDay>&) const override { return loop; }
  std::vector<std::string> startingAtMainTool(
      const std::vector<std::string>& keys, const std::map<std::string, YouProfileToolName>&) const override {
    std::vector<std::string> turned;
    for (std::size_t i = 0; i < keys.size(); ++i) turned.push_back(keys[(i + turn) % keys.size()]);
    return turned;
  }
  std::vector<YouProfileLoopMoveCount> moveCounts(
      const std::vector<std::string>&, const std::vector<YouProfileLoopDay>&,
      const std::map<std::string, YouProfileToolName>&) const override {
    return moves;
  }
};

// What-you-work-on measures that hand back what a test put in.
class FakeWorkOnMeasures : public YouProfileWorkOnMeasures {
 public:
  std::vector<KindTime> kinds;
  WorkItemCounts items;

  std::vector<KindTime> kindTimes(const YouProfileRecordDays&) const override { return kinds; }
  WorkItemCounts workItemCounts(const YouProfileRecordDays&, const Calendar&) const override { return items; }
};

inline constexpr std::int64_t kChapterHour = 3'600'000;
inline constexpr std::int64_t kChapterMinute = 60'000;

// A record-history day with its active time.
inline YouProfileRecordHistory::Day chapterDay(std::string key, std::int64_t activeMs) {
  YouProfileRecordHistory::Day day;
  day.day = std::move(key);
  day.facts.activeMs = activeMs;
  return day;
}

// The keys of consecutive days from 2024-03-04 (a Monday), `count` of them,
// skipping weekends when asked.
inline std::vector<std::string> chapterDayKeys(int count, bool weekdaysOnly) {
  std::vector<std::string> keys;
  for (int offset = 0; static_cast<int>(keys.size()) < count; ++offset) {
    const int day = 4 + offset;  // March has 31 days; tests stay within it
    const std::string key = std::string("2024-03-") + (day < 10 ? "0" : "") + std::to_string(day);
    const int weekdayIndex = offset % 7;  // 0 Monday … 6 Sunday
    if (weekdaysOnly && weekdayIndex >= 5) continue;
    keys.push_back(key);
  }
  return keys;
}

// A snapshot with the default Monday-to-Friday 9-to-5 schedule.
inline YouProfileSourceSnapshot chapterSnapshot(std::vector<YouProfileRecordHistory::Day> days) {
  YouProfileSourceSnapshot snapshot;
  snapshot.today = "2024-04-01";
  snapshot.semanticState.schedule.schedule = WorkingSchedule::defaultSchedule();
  snapshot.retention = RetentionPolicy::forever;
  snapshot.record.days = std::move(days);
  return snapshot;
}

inline std::vector<std::string> chapterLineTexts(const std::vector<YouProfileRecordLine>& lines) {
  std::vector<std::string> texts;
  for (const auto& line : lines) texts.push_back(line.id + ": " + line.text);
  return texts;
}

// A recurring observation of a section with its finding.
inline YouProfileObservation recurringObservation(std::string id, YouProfileSectionID section,
                                                  YouProfileObservationFinding::Payload payload) {
  YouProfileObservation observation;
  observation.id = std::move(id);
  observation.section = section;
  observation.finding.payload = std::move(payload);
  observation.tier = YouProfileClaimTier::recurring;
  return observation;
}

}  // namespace orlune::chapter_copy_testing
