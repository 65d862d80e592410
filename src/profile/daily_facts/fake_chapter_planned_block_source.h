#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "profile/daily_facts/chapter_planned_block_source.h"

namespace orlune {

// Plan labels held in memory for tests: labels by event id and the labelled
// blocks, with the calls it was asked.
class FakeChapterPlannedBlockSource final : public ChapterPlannedBlockSource {
 public:
  std::map<std::int64_t, Label> labels;
  std::vector<YouProfileChapterFactBuilder::PlannedBlock> labelled;
  mutable std::vector<std::vector<std::int64_t>> labelQueries;
  mutable std::vector<std::pair<std::int64_t, std::int64_t>> windowQueries;

  std::map<std::int64_t, Label> labelsForEvents(const std::vector<std::int64_t>& eventIDs,
                                                Connection&) const override {
    labelQueries.push_back(eventIDs);
    std::map<std::int64_t, Label> out;
    for (const auto id : eventIDs) {
      if (const auto it = labels.find(id); it != labels.end()) out.insert(*it);
    }
    return out;
  }
  std::vector<YouProfileChapterFactBuilder::PlannedBlock> labelledEvents(std::int64_t windowStart,
                                                                         std::int64_t windowEnd,
                                                                         Connection&) const override {
    windowQueries.emplace_back(windowStart, windowEnd);
    return labelled;
  }
};

}  // namespace orlune
