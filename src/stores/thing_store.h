#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/calendar.h"
#include "settings/store_observation_hooks.h"
#include "stores/store_change_registrar.h"
#include "stores/thing_blocks_query.h"
#include "stores/value_observation.h"

namespace orlune {

class StreamHistoryCache;

// The view store of the thing page: the selected thing's summary, its 500
// newest blocks and how their time splits across streams, kept current by
// one observation while a thing is selected. The observation's fetches,
// its first one too, run on the context's fetch executor; the values reach
// the store on the main thread. A failed fetch leaves what is shown.
//
// Main thread only.
class ThingStore {
 public:
  static constexpr std::int64_t kBlockLimit = 500;

  enum class Field { selectedThingID, selectedThing, hasLoaded };
  using ObserverId = StoreChangeRegistrar<Field>::ObserverId;

  // `calendar` gives the user's current calendar, in which the thing's days
  // are counted.
  ThingStore(ValueObservationContext context, std::function<Calendar()> calendar,
             StoreObservationHooks hooks);
  ~ThingStore();
  ThingStore(const ThingStore&) = delete;
  ThingStore& operator=(const ThingStore&) = delete;

  // Selects a thing, or with none clears the selection. Selecting the thing
  // already observed does nothing; otherwise the shown response becomes none
  // and, for a thing, a new observation starts: its first value arrives
  // later on the main thread (hasLoaded() is false until then). Selecting
  // the selected thing while stopped starts its observation again, keeping
  // the response shown until the new one arrives.
  void select(std::optional<std::int64_t> thingID);
  // Ends the observation while the page is not on screen; the selection
  // and the response stay.
  void stopObserving();
  bool isObserving() const;

  const std::optional<std::int64_t>& selectedThingID() const;
  const std::optional<ThingBlocksResponse>& selectedThing() const;
  // Whether selectedThing() is the answer for the selected thing: false
  // from a new selection until its first fetch lands (the page shows its
  // loading state, not "no activity").
  bool hasLoaded() const;
  // Announces only a different response.
  void setSelectedThing(std::optional<ThingBlocksResponse> response);

  ObserverId addObserver(std::function<void(Field)> observer);
  void removeObserver(ObserverId id);

  // The observation's fetch: the thing's blocks and summary, with the
  // stream shares of the blocks listed, under the ownership `kept` holds
  // (when given) rather than one loaded anew. None for a thing without
  // blocks.
  static std::optional<ThingBlocksResponse> fetchSelectedThing(Connection& db, std::int64_t thingID,
                                                               const Calendar& calendar,
                                                               StreamHistoryCache* kept = nullptr);

 private:
  struct Core;
  ValueObservationContext context_;
  std::function<Calendar()> calendar_;
  StoreObservationHooks hooks_;
  std::shared_ptr<Core> core_;
};

}  // namespace orlune
