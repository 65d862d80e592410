#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "profile/daily_facts/chapter_fact_builder.h"

namespace orlune {

class Connection;

// What the chapter facts need of the plan labels: the labels of given
// calendar events, and the labelled calendar blocks of a window that are not
// focus holds. Both run on the caller's connection inside its access and
// throw the database error.
class ChapterPlannedBlockSource {
 public:
  struct Label {
    std::int64_t labelID = 0;
    YouProfileChapterFactBuilder::PlanBlockMatch match;
    bool operator==(const Label&) const = default;
  };

  virtual ~ChapterPlannedBlockSource() = default;
  // For each of the events that carries a plan label: its label and match.
  virtual std::map<std::int64_t, Label> labelsForEvents(const std::vector<std::int64_t>& eventIDs,
                                                        Connection& connection) const = 0;
  // The active, timed, not declined labelled events overlapping
  // [windowStart, windowEnd] that are not holds, by start and then id.
  virtual std::vector<YouProfileChapterFactBuilder::PlannedBlock> labelledEvents(
      std::int64_t windowStart, std::int64_t windowEnd, Connection& connection) const = 0;
};

// Until plan labels are read: no event has a label and there are no
// labelled blocks.
class NoChapterPlannedBlocks final : public ChapterPlannedBlockSource {
 public:
  std::map<std::int64_t, Label> labelsForEvents(const std::vector<std::int64_t>&,
                                                Connection&) const override {
    return {};
  }
  std::vector<YouProfileChapterFactBuilder::PlannedBlock> labelledEvents(std::int64_t, std::int64_t,
                                                                         Connection&) const override {
    return {};
  }
};

}  // namespace orlune
