#include "model/work/work_roster_period_rows.h"

#include <exception>
#include <optional>
#include <thread>
#include <utility>

#include "base/calendar.h"
#include "model/work/work_roster_block_figures.h"

namespace orlune {

std::string workRosterPeriodStartDay(const WorkRosterPeriodRows& rows) {
  return streamRosterPeriodStartDay(rows.endDay, rows.period);
}

WorkRosterPeriodRead buildWorkRosterPeriodRead(const WorkRosterPeriodRows& rows, const Calendar& calendar) {
  return buildWorkRosterPeriodRead(rows, calendar, nullptr);
}

WorkRosterPeriodRead buildWorkRosterPeriodRead(const WorkRosterPeriodRows& rows, const Calendar& calendar,
                                               const std::function<std::vector<Block>()>& windowBlocks) {
  static const StreamOwnershipSnapshot kNoOwnership;
  const StreamOwnershipSnapshot& ownership = rows.ownership ? *rows.ownership : kNoOwnership;
  const std::string startDay = workRosterPeriodStartDay(rows);

  WorkRosterPeriodRead read;
  WorkRosterSnapshot& snapshot = read.snapshot;
  // The Insights figures are built beside the card facts and activity: the
  // two read the same blocks and write apart.
  std::exception_ptr insightsError;
  std::optional<std::jthread> insightsBuilder;
  if (rows.insights) {
    insightsBuilder.emplace([&] {
      try {
        const auto& insights = *rows.insights;
        snapshot.globalMetrics = WorkGlobalMetrics::build(rows.blocks, insights.rollups, ownership, startDay,
                                                          rows.endDay, insights.coverage, false, calendar);
        WorkGlobalCoverageInput windowCoverage = insights.coverage;
        windowCoverage.events = insights.windowEvents;
        std::vector<Block> given;
        if (windowBlocks) given = windowBlocks();
        snapshot.periodComparison = WorkPeriodComparison::build(
            snapshot.globalMetrics, rows.period, rows.endDay, windowBlocks ? given : insights.windowBlocks,
            insights.windowRollups, ownership, windowCoverage, insights.floorDay, calendar);
      } catch (...) {
        insightsError = std::current_exception();
      }
    });
  }
  snapshot.roster = rows.roster;
  snapshot.everyStream = rows.everyStream;
  // The icon sightings beside the figures.
  std::exception_ptr iconsError;
  std::optional<std::jthread> iconsBuilder;
  iconsBuilder.emplace([&] {
    try {
      read.iconSightings = WorkItemIconSighting::latestByThing(rows.blocks);
    } catch (...) {
      iconsError = std::current_exception();
    }
  });
  // One walk over the blocks, with the facts and the activity built on
  // threads following it; the read keeps no transitions of these blocks,
  // so none are counted.
  WorkRosterBlockFigures figures =
      WorkRosterBlockFigures::build(rows.blocks, ownership, rows.labels, startDay, rows.endDay, calendar,
                                    WorkRosterBlockFigures::Transitions::notCounted);
  snapshot.facts = std::move(figures.facts);
  snapshot.activity = std::move(figures.activity);
  if (rows.period != StreamRosterPeriod::all) {
    read.historyKey = WorkRosterHistoryKey{
        startDay, rows.ownership ? rows.ownership : std::make_shared<const StreamOwnershipSnapshot>(),
        rows.olderBlockCount, rows.earliestOlderDay};
  }
  iconsBuilder.reset();
  insightsBuilder.reset();
  if (insightsError) std::rethrow_exception(insightsError);
  if (iconsError) std::rethrow_exception(iconsError);
  return read;
}

}  // namespace orlune
