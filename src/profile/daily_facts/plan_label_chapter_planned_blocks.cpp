#include "profile/daily_facts/plan_label_chapter_planned_blocks.h"

#include "model/planning/plan_label_store.h"

namespace orlune {

YouProfileChapterFactBuilder::PlannedBlock PlanLabelChapterPlannedBlocks::chapterBlock(
    const PlanLabelledBlock& block) {
  return {{block.start, block.end}, block.intendedStreamID, block.labelID, block.match};
}

std::map<std::int64_t, ChapterPlannedBlockSource::Label> PlanLabelChapterPlannedBlocks::labelsForEvents(
    const std::vector<std::int64_t>& eventIDs, Connection& connection) const {
  std::map<std::int64_t, Label> out;
  for (const auto& [eventID, label] : PlanLabelStore::labelsForEvents(eventIDs, connection)) {
    out.emplace(eventID, Label{label.first, label.second});
  }
  return out;
}

std::vector<YouProfileChapterFactBuilder::PlannedBlock> PlanLabelChapterPlannedBlocks::labelledEvents(
    std::int64_t windowStart, std::int64_t windowEnd, Connection& connection) const {
  const auto labelled = PlanLabelStore::labelledEvents(windowStart, windowEnd, connection);
  std::vector<YouProfileChapterFactBuilder::PlannedBlock> out;
  out.reserve(labelled.size());
  for (const auto& block : labelled) out.push_back(chapterBlock(block));
  return out;
}

}  // namespace orlune
