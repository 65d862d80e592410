#include "app/day_recap_figures.h"

#include "model/day/day_block_reads.h"
#include "model/day/day_summary.h"
#include "model/day/focus_run.h"

namespace orlune {

RecapFigures dayRecapFigures(Connection& read, const std::string& day) {
  const auto blocks = DayBlockReads::fetchDay(read, day);
  const auto summary = DaySummary::init(day, blocks);
  RecapFigures figures;
  figures.totalActiveMs = summary.totalActiveMs;
  if (!summary.byCategory.empty()) figures.topCategory = summary.byCategory.front().key;
  figures.focusMs = FocusRun::totalMs(blocks);
  return figures;
}

}  // namespace orlune
