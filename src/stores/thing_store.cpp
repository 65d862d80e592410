#include "stores/thing_store.h"

#include <utility>

#include "stores/stream_history_cache.h"

namespace orlune {

struct ThingStore::Core {
  std::optional<std::int64_t> selectedThingID;
  std::optional<ThingBlocksResponse> selectedThing;
  bool hasLoaded = false;
  StoreChangeRegistrar<Field> registrar;
  ObservationHandle observation;
};

ThingStore::ThingStore(ValueObservationContext context, std::function<Calendar()> calendar,
                       StoreObservationHooks hooks)
    : context_(context),
      calendar_(std::move(calendar)),
      hooks_(std::move(hooks)),
      core_(std::make_shared<Core>()) {}

ThingStore::~ThingStore() { core_->observation.cancel(); }

std::optional<ThingBlocksResponse> ThingStore::fetchSelectedThing(Connection& db, std::int64_t thingID,
                                                                  const Calendar& calendar,
                                                                  StreamHistoryCache* kept) {
  auto response = fetchThingBlocks(db, thingID, kBlockLimit, {}, calendar);
  if (!response) return response;
  if (kept != nullptr) {
    response->streams = ItemStreamShare::fetch(thingID, response->blocks, *kept->ownership(db), db);
  } else {
    response->streams = ItemStreamShare::fetch(thingID, response->blocks, db);
  }
  return response;
}

void ThingStore::select(std::optional<std::int64_t> thingID) {
  Core& core = *core_;
  const bool same = thingID == core.selectedThingID;
  if (same && core.observation) return;
  core.observation.cancel();
  core.registrar.set(core.selectedThingID, thingID, Field::selectedThingID);
  if (!same) {
    setSelectedThing(std::nullopt);
    core.registrar.set(core.hasLoaded, false, Field::hasLoaded);
  }
  if (!thingID) return;

  std::weak_ptr<Core> weak = core_;
  auto fetch = [hooks = hooks_, id = *thingID, calendar = calendar_(),
                kept = &context_.database.derivedState<StreamHistoryCache>()](Connection& db) {
    hooks.ranQuery(StoreQuery::selectedThing);
    return fetchSelectedThing(db, id, calendar, kept);
  };
  // A cancelled observation delivers nothing, so what arrives is the
  // selected thing's.
  auto deliver = [weak](std::optional<ThingBlocksResponse> response) {
    auto core = weak.lock();
    if (!core) return;
    core->registrar.set(core->selectedThing, std::move(response), Field::selectedThing);
    core->registrar.set(core->hasLoaded, true, Field::hasLoaded);
  };
  core.observation = observeValue<std::optional<ThingBlocksResponse>>(context_, "thing", std::move(fetch),
                                                                      std::move(deliver));
}

void ThingStore::stopObserving() { core_->observation.cancel(); }

bool ThingStore::isObserving() const { return static_cast<bool>(core_->observation); }
bool ThingStore::hasLoaded() const { return core_->hasLoaded; }

const std::optional<std::int64_t>& ThingStore::selectedThingID() const { return core_->selectedThingID; }
const std::optional<ThingBlocksResponse>& ThingStore::selectedThing() const { return core_->selectedThing; }

void ThingStore::setSelectedThing(std::optional<ThingBlocksResponse> response) {
  core_->registrar.set(core_->selectedThing, std::move(response), Field::selectedThing);
}

ThingStore::ObserverId ThingStore::addObserver(std::function<void(Field)> observer) {
  return core_->registrar.addObserver(std::move(observer));
}

void ThingStore::removeObserver(ObserverId id) { core_->registrar.removeObserver(id); }

}  // namespace orlune
