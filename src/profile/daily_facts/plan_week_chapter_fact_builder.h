#pragma once

#include "model/planning/plan_week.h"
#include "profile/daily_facts/chapter_fact_builder.h"

namespace orlune {

// The plan week's facts of ended planned blocks, measured the way the You
// profile's chapter facts measure a day's planned blocks: the same clipping
// to observed time, the same merged meetings and the same split of the
// block's time.
class PlanWeekChapterFactBuilder final : public PlanWeekFactBuilder {
 public:
  PlannedBlockFact fact(const PlanLabelledBlock& block, const PlanDayEvidence& evidence) const override;

  // One recorded piece of the day as the chapter fact builder takes it.
  static YouProfileChapterFactBuilder::Activity chapterActivity(const PlanDayActivity& activity);
};

}  // namespace orlune
