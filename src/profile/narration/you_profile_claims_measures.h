#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "profile/claims/you_profile_record_days.h"
#include "profile/narration/you_profile_plans_measures.h"
#include "profile/narration/you_profile_tool_loop_measures.h"
#include "profile/narration/you_profile_work_on_measures.h"

namespace orlune {

// The plans chapter's measures as the plans claims compute them.
class YouProfileClaimsPlansMeasures final : public YouProfilePlansMeasures {
 public:
  std::vector<Block> blocks(const YouProfileRecordHistory& record, const YouProfilePlansSource& plans,
                            const Calendar& calendar) const override;
  std::optional<Progress> startedBeforeSchedule(const YouProfileRecordHistory& record,
                                                const WorkingSchedule& schedule,
                                                const Calendar& calendar) const override;
  std::vector<PlannedAndRecorded> plannedAndRecorded(const std::vector<Block>& blocks,
                                                     const YouProfilePlansSource& plans,
                                                     const Calendar& calendar) const override;
  std::optional<KeptCounts> keptCounts(const std::vector<Block>& blocks) const override;
  std::optional<Slips> slipReplacements(const std::vector<Block>& blocks,
                                        const YouProfilePlansSource& plans) const override;
  std::optional<Progress> focusGoalProgress(const YouProfilePlansSource::Goal& goal,
                                            const YouProfileRecordHistory& record,
                                            const WorkingSchedule& schedule,
                                            const Calendar& calendar) const override;
  std::optional<Progress> meetingCapProgress(const YouProfilePlansSource::Goal& cap,
                                             const YouProfileRecordHistory& record,
                                             const WorkingSchedule& schedule, const std::string& today,
                                             const Calendar& calendar) const override;
};

// The tools chapter's loop measures as the tool loop computes them.
class YouProfileClaimsToolLoopMeasures final : public YouProfileToolLoopMeasures {
 public:
  std::optional<Recurring> recurring(const std::vector<YouProfileLoopDay>& loopDays) const override;
  std::vector<std::string> startingAtMainTool(
      const std::vector<std::string>& keys,
      const std::map<std::string, YouProfileToolName>& toolNames) const override;
  std::vector<YouProfileLoopMoveCount> moveCounts(
      const std::vector<std::string>& keys, const std::vector<YouProfileLoopDay>& loopDays,
      const std::map<std::string, YouProfileToolName>& toolNames) const override;
};

// The what-you-work-on chapter's measures as its claims compute them.
class YouProfileClaimsWorkOnMeasures final : public YouProfileWorkOnMeasures {
 public:
  std::vector<KindTime> kindTimes(const YouProfileRecordDays& days) const override;
  WorkItemCounts workItemCounts(const YouProfileRecordDays& days, const Calendar& calendar) const override;
};

}  // namespace orlune
