#include "stores/uncategorized_store.h"

#include <utility>

namespace orlune {

struct UncategorizedStore::Core {
  std::vector<UncategorizedItem> items;
  bool hasItems = false;
  StoreChangeRegistrar<Field> registrar;
  // Each start has a number of its own; an observation started off the
  // main thread is kept only when its start is still the current one.
  std::uint64_t generation = 0;
  bool observing = false;
  ObservationHandle observation;

  void apply(std::vector<UncategorizedItem> next) {
    const bool nonEmpty = !next.empty();
    registrar.set(items, std::move(next), Field::items);
    registrar.set(hasItems, nonEmpty, Field::hasItems);
  }
};

UncategorizedStore::UncategorizedStore(ValueObservationContext context, StoreObservationHooks hooks)
    : context_(context), hooks_(std::move(hooks)), core_(std::make_shared<Core>()) {}

UncategorizedStore::~UncategorizedStore() { stopObserving(); }

void UncategorizedStore::startObserving() {
  if (core_->observing) return;
  core_->observing = true;
  const std::uint64_t generation = ++core_->generation;
  std::weak_ptr<Core> weak = core_;
  auto start = [weak, generation, context = context_, hooks = hooks_] {
    MainExecutor* main = &context.mainExecutor;
    auto fetch = [hooks](Connection& db) {
      hooks.ranQuery(StoreQuery::uncategorized);
      return fetchUncategorized(kLimit, {}, db);
    };
    // Values reach the store on the main thread, in the order they were
    // read, and only while this start is the current one.
    auto deliver = [weak, generation, main](std::vector<UncategorizedItem> items) {
      main->post([weak, generation, items = std::move(items)]() mutable {
        auto core = weak.lock();
        if (!core || !core->observing || core->generation != generation) return;
        core->apply(std::move(items));
      });
    };
    auto handle = std::make_shared<ObservationHandle>(observeValue<std::vector<UncategorizedItem>>(
        context, "uncategorized", std::move(fetch), std::move(deliver)));
    main->post([weak, generation, handle] {
      auto core = weak.lock();
      if (core && core->observing && core->generation == generation) {
        core->observation = std::move(*handle);
      } else {
        handle->cancel();
      }
    });
  };
  if (context_.fetchExecutor == nullptr || !context_.fetchExecutor->post(start)) start();
}

void UncategorizedStore::stopObserving() {
  if (!core_->observing) return;
  core_->observing = false;
  ++core_->generation;
  core_->observation.cancel();
}

bool UncategorizedStore::isObserving() const { return core_->observing; }

const std::vector<UncategorizedItem>& UncategorizedStore::items() const { return core_->items; }
bool UncategorizedStore::hasItems() const { return core_->hasItems; }

UncategorizedStore::ObserverId UncategorizedStore::addObserver(std::function<void(Field)> observer) {
  return core_->registrar.addObserver(std::move(observer));
}

void UncategorizedStore::removeObserver(ObserverId id) { core_->registrar.removeObserver(id); }

}  // namespace orlune
