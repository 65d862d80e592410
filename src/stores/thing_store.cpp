#include "stores/thing_store.h"

#include <utility>

#include "stores/stream_history_cache.h"

namespace orlune {

struct ThingStore::Core {
  std::optional<std::int64_t> selectedThingID;
  std::optional<ThingBlocksResponse> selectedThing;
  StoreChangeRegistrar<Field> registrar;
  // Each observation has a number of its own; values of an older one, and
  // a handle made for one, are dropped.
  std::uint64_t generation = 0;
  bool observing = false;
  ObservationHandle observation;
};

ThingStore::ThingStore(ValueObservationContext context, std::function<Calendar()> calendar,
                       StoreObservationHooks hooks)
    : context_(context),
      calendar_(std::move(calendar)),
      hooks_(std::move(hooks)),
      core_(std::make_shared<Core>()) {}

ThingStore::~ThingStore() {
  ++core_->generation;
  core_->observation.cancel();
}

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
  if (thingID == core.selectedThingID && core.observing) return;
  core.registrar.set(core.selectedThingID, thingID, Field::selectedThingID);
  setSelectedThing(std::nullopt);
  ++core.generation;
  core.observing = false;
  core.observation.cancel();
  if (!thingID) return;

  core.observing = true;
  const std::uint64_t generation = core.generation;
  std::weak_ptr<Core> weak = core_;
  MainExecutor* main = &context_.mainExecutor;
  auto fetch = [hooks = hooks_, id = *thingID, calendar = calendar_(),
                kept = &context_.database.derivedState<StreamHistoryCache>()](Connection& db) {
    hooks.ranQuery(StoreQuery::selectedThing);
    return fetchSelectedThing(db, id, calendar, kept);
  };
  auto deliver = [weak, generation, main](std::optional<ThingBlocksResponse> response) {
    main->post([weak, generation, response = std::move(response)]() mutable {
      auto core = weak.lock();
      if (!core || core->generation != generation) return;
      core->registrar.set(core->selectedThing, std::move(response), Field::selectedThing);
    });
  };
  auto start = [weak, generation, main, context = context_, fetch = std::move(fetch),
                deliver = std::move(deliver)] {
    auto handle = std::make_shared<ObservationHandle>(
        observeValue<std::optional<ThingBlocksResponse>>(context, "thing", fetch, deliver));
    main->post([weak, generation, handle] {
      auto core = weak.lock();
      if (core && core->generation == generation) {
        core->observation = std::move(*handle);
      } else {
        handle->cancel();
      }
    });
  };
  if (context_.fetchExecutor == nullptr || !context_.fetchExecutor->post(start)) start();
}

bool ThingStore::isObserving() const { return core_->observing; }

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
