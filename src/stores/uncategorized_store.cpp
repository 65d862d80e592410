#include "stores/uncategorized_store.h"

#include <utility>

namespace orlune {

struct UncategorizedStore::Core {
  std::vector<UncategorizedItem> items;
  bool hasItems = false;
  StoreChangeRegistrar<Field> registrar;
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
  if (core_->observation) return;
  std::weak_ptr<Core> weak = core_;
  auto fetch = [hooks = hooks_](Connection& db) {
    hooks.ranQuery(StoreQuery::uncategorized);
    return fetchUncategorized(kLimit, {}, db);
  };
  // Values reach the store on the main thread, in the order they were
  // read; a stopped observation delivers nothing.
  core_->observation = observeValue<std::vector<UncategorizedItem>>(
      context_, "uncategorized", std::move(fetch), [weak](std::vector<UncategorizedItem> items) {
        if (auto core = weak.lock()) core->apply(std::move(items));
      });
}

void UncategorizedStore::stopObserving() { core_->observation.cancel(); }

bool UncategorizedStore::isObserving() const { return static_cast<bool>(core_->observation); }

const std::vector<UncategorizedItem>& UncategorizedStore::items() const { return core_->items; }
bool UncategorizedStore::hasItems() const { return core_->hasItems; }

UncategorizedStore::ObserverId UncategorizedStore::addObserver(std::function<void(Field)> observer) {
  return core_->registrar.addObserver(std::move(observer));
}

void UncategorizedStore::removeObserver(ObserverId id) { core_->registrar.removeObserver(id); }

}  // namespace orlune
