#pragma once

#include <functional>

namespace orlune {

// The fetches of the observable stores, in case order.
enum class StoreQuery {
  day,
  historyBoundary,
  week,
  workRoster,
  workRosterHistory,
  workRosterHistoryKey,
  workRosterReadAhead,
  you,
  selectedThing,
  settings,
  craft,
  todayPanelStreams,
  todayPanelRestOfDay,
  designations,
  uncategorized,
};

// Instrumentation the stores call each time an observation runs its fetch.
// `didRunQuery` may be called from any thread; an empty action does nothing.
struct StoreObservationHooks {
  std::function<void(StoreQuery)> didRunQuery;

  void ranQuery(StoreQuery query) const {
    if (didRunQuery) didRunQuery(query);
  }
};

}  // namespace orlune
