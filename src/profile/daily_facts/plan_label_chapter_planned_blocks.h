#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "model/planning/plan_label.h"
#include "profile/daily_facts/chapter_planned_block_source.h"

namespace orlune {

// The chapter facts' plan labels read from the plan-label store: the labels
// of the given events and the labelled calendar blocks of a window, as the
// chapter fact builder takes them.
class PlanLabelChapterPlannedBlocks final : public ChapterPlannedBlockSource {
 public:
  std::map<std::int64_t, Label> labelsForEvents(const std::vector<std::int64_t>& eventIDs,
                                                Connection& connection) const override;
  std::vector<YouProfileChapterFactBuilder::PlannedBlock> labelledEvents(
      std::int64_t windowStart, std::int64_t windowEnd, Connection& connection) const override;

  // The store's block in the builder's shape.
  static YouProfileChapterFactBuilder::PlannedBlock chapterBlock(const PlanLabelledBlock& block);
};

}  // namespace orlune
