#include "profile/narration/you_profile_claims_measures.h"

#include "profile/claims/you_profile_plan_goals.h"
#include "profile/claims/you_profile_plans.h"
#include "profile/claims/you_profile_tool_loop.h"
#include "profile/claims/you_profile_what_you_work_on.h"

namespace orlune {
namespace {

YouProfilePlansMeasures::Label claimsMeasuresLabel(const YouProfilePlans::Label& label) {
  switch (label.kind) {
    case YouProfilePlans::Label::Kind::plan:
      return YouProfilePlansMeasures::Label::plan(label.id);
    case YouProfilePlans::Label::Kind::stream:
      return YouProfilePlansMeasures::Label::stream(label.id);
    case YouProfilePlans::Label::Kind::unspecified:
      break;
  }
  return YouProfilePlansMeasures::Label::unspecified();
}

std::optional<YouProfilePlansMeasures::Progress> claimsMeasuresProgress(
    const std::optional<YouProfilePlans::Attainment>& attainment) {
  if (!attainment) return std::nullopt;
  return YouProfilePlansMeasures::Progress{attainment->hits, attainment->total, attainment->dayKeys};
}

}  // namespace

std::vector<YouProfilePlansMeasures::Block> YouProfileClaimsPlansMeasures::blocks(
    const YouProfileRecordHistory& record, const YouProfilePlansSource& plans,
    const Calendar& calendar) const {
  return YouProfilePlans::blocks(record, plans, calendar);
}

std::optional<YouProfilePlansMeasures::Progress> YouProfileClaimsPlansMeasures::startedBeforeSchedule(
    const YouProfileRecordHistory& record, const WorkingSchedule& schedule, const Calendar& calendar) const {
  return claimsMeasuresProgress(YouProfilePlans::startedBeforeSchedule(record, schedule.ranges, calendar));
}

std::vector<YouProfilePlansMeasures::PlannedAndRecorded> YouProfileClaimsPlansMeasures::plannedAndRecorded(
    const std::vector<Block>& blocks, const YouProfilePlansSource& plans, const Calendar& calendar) const {
  std::vector<PlannedAndRecorded> result;
  for (const auto& entry : YouProfilePlans::plannedAndRecorded(blocks, plans, calendar)) {
    PlannedAndRecorded converted{claimsMeasuresLabel(entry.label), {}, entry.otherTimeMs};
    for (const auto& week : entry.weeks) {
      converted.weeks.push_back({week.weekStart, week.plannedMs, week.inBlocksMs});
    }
    result.push_back(std::move(converted));
  }
  return result;
}

std::optional<YouProfilePlansMeasures::KeptCounts> YouProfileClaimsPlansMeasures::keptCounts(
    const std::vector<Block>& blocks) const {
  const auto counts = YouProfilePlans::keptCounts(blocks);
  if (!counts) return std::nullopt;
  return KeptCounts{counts->kept,          counts->partly,          counts->missed,
                    counts->morningKept,   counts->morningPartly,   counts->morningMissed,
                    counts->afternoonKept, counts->afternoonPartly, counts->afternoonMissed};
}

std::optional<YouProfilePlansMeasures::Slips> YouProfileClaimsPlansMeasures::slipReplacements(
    const std::vector<Block>& blocks, const YouProfilePlansSource& plans) const {
  auto tally = YouProfilePlans::replacements(blocks, plans);
  if (!tally) return std::nullopt;
  return Slips{tally->slipped, std::move(tally->counts)};
}

std::optional<YouProfilePlansMeasures::Progress> YouProfileClaimsPlansMeasures::focusGoalProgress(
    const YouProfilePlansSource::Goal& goal, const YouProfileRecordHistory& record,
    const WorkingSchedule& schedule, const Calendar& calendar) const {
  return claimsMeasuresProgress(
      YouProfilePlans::focusGoalDays(goal.setOnDay, record, schedule.ranges, calendar, goal.hours));
}

std::optional<YouProfilePlansMeasures::Progress> YouProfileClaimsPlansMeasures::meetingCapProgress(
    const YouProfilePlansSource::Goal& cap, const YouProfileRecordHistory& record,
    const WorkingSchedule& schedule, const std::string& today, const Calendar& calendar) const {
  return claimsMeasuresProgress(
      YouProfilePlans::meetingCapWeeks(cap.setOnDay, today, record, schedule.ranges, calendar, cap.hours));
}

std::optional<YouProfileToolLoopMeasures::Recurring> YouProfileClaimsToolLoopMeasures::recurring(
    const std::vector<YouProfileLoopDay>& loopDays) const {
  auto found = you_profile_tool_loop::dominant(loopDays);
  if (!found) return std::nullopt;
  return Recurring{std::move(found->loop.keys), found->sessionsWithLoop, found->sessions,
                   std::move(found->companions)};
}

std::vector<std::string> YouProfileClaimsToolLoopMeasures::startingAtMainTool(
    const std::vector<std::string>& keys, const std::map<std::string, YouProfileToolName>& toolNames) const {
  return you_profile_tool_loop::startingAtMainTool(YouProfileToolLoop{keys}, toolNames);
}

std::vector<YouProfileLoopMoveCount> YouProfileClaimsToolLoopMeasures::moveCounts(
    const std::vector<std::string>& keys, const std::vector<YouProfileLoopDay>& loopDays,
    const std::map<std::string, YouProfileToolName>& toolNames) const {
  return you_profile_tool_loop::moveCounts(YouProfileToolLoop{keys}, loopDays, toolNames);
}

std::vector<YouProfileWorkOnMeasures::KindTime> YouProfileClaimsWorkOnMeasures::kindTimes(
    const YouProfileRecordDays& days) const {
  std::vector<KindTime> result;
  for (const auto& kind : YouProfileWhatYouWorkOn::kindTimes(days))
    result.push_back({kind.kind, kind.totalMs});
  return result;
}

YouProfileWorkOnMeasures::WorkItemCounts YouProfileClaimsWorkOnMeasures::workItemCounts(
    const YouProfileRecordDays& days, const Calendar& calendar) const {
  YouProfileWhatYouWorkOn::WorkItemSummary summary = YouProfileWhatYouWorkOn::workItems(days, calendar);
  return {summary.issueWeeks, summary.pullRequestWeeks, std::move(summary.issueStays),
          std::move(summary.pullRequestStays)};
}

}  // namespace orlune
