#include "profile/daily_facts/plan_week_chapter_fact_builder.h"

#include "profile/daily_facts/plan_label_chapter_planned_blocks.h"

namespace orlune {

namespace {

YouProfileAnalytics::Intervals planWeekChapterIntervals(
    const std::vector<std::pair<std::int64_t, std::int64_t>>& spans) {
  YouProfileAnalytics::Intervals out;
  out.reserve(spans.size());
  for (const auto& [start, end] : spans) out.push_back({start, end});
  return out;
}

}  // namespace

YouProfileChapterFactBuilder::Activity PlanWeekChapterFactBuilder::chapterActivity(
    const PlanDayActivity& activity) {
  const auto& segment = activity.segment;
  const auto& block = activity.block;
  YouProfileChapterFactBuilder::Activity out;
  out.interval = {segment.start, segment.end};
  out.workType = segment.workType.value_or("Unclassified");
  out.workClass = segment.workClass;
  out.streamID = segment.streamID;
  out.tool = YouProfileChapterFactBuilder::toolIdentity(
      block.bundleID, block.sourceAppName ? *block.sourceAppName : block.appName, block.siteDomain,
      block.terminalAgent);
  if (activity.workItemIdentity && segment.thingKind &&
      (*segment.thingKind == EntityResolver::ThingKind::issue ||
       *segment.thingKind == EntityResolver::ThingKind::pullRequest)) {
    out.workItem = YouProfileChapterFactBuilder::Activity::WorkItem{
        *segment.thingKind == EntityResolver::ThingKind::issue
            ? YouProfileChapterFacts::WorkItemKind::issue
            : YouProfileChapterFacts::WorkItemKind::pullRequest,
        *activity.workItemIdentity};
  }
  out.category = segment.category;
  return out;
}

PlannedBlockFact PlanWeekChapterFactBuilder::fact(const PlanLabelledBlock& block,
                                                  const PlanDayEvidence& evidence) const {
  namespace YPA = YouProfileAnalytics;
  const YPA::Intervals observed = YPA::subtracting({{evidence.windowStart, evidence.windowEnd}},
                                                   planWeekChapterIntervals(evidence.unobserved));
  YouProfileChapterFactBuilder::Activities activities;
  activities.reserve(evidence.activities.size());
  for (const auto& activity : evidence.activities) activities.push_back(chapterActivity(activity));
  const YPA::Intervals meetings =
      YPA::intersection(YPA::mergedIntervals(planWeekChapterIntervals(evidence.meetings)), observed);
  const auto [fact, rows] = YouProfileChapterFactBuilder::plannedBlocks(
      PlanLabelChapterPlannedBlocks::chapterBlock(block), 0,
      YouProfileChapterFactBuilder::clip(activities, observed), meetings, evidence.calendar);
  return {fact.startMinute, fact.plannedMs,  fact.onPlanMs,    fact.meetingRanOverMs, fact.otherMeetingMs,
          fact.messagingMs, fact.personalMs, fact.otherWorkMs, fact.nothingRecordedMs};
}

}  // namespace orlune
