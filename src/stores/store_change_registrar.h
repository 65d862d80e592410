#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace orlune {

// The observation registrar of a view store: views subscribe to the store's
// published fields and are told which field changed, on the main thread,
// right after the change. `Field` names the published fields.
template <class Field>
class StoreChangeRegistrar {
 public:
  using ObserverId = std::uint64_t;

  ObserverId addObserver(std::function<void(Field)> observer) {
    const ObserverId id = nextId_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
  }
  void removeObserver(ObserverId id) {
    std::erase_if(observers_, [&](const auto& entry) { return entry.first == id; });
  }

  void announce(Field field) const {
    const auto snapshot = observers_;  // an observer may add or remove observers
    for (const auto& entry : snapshot) entry.second(field);
  }

  // The change-only setter every published field uses: assigns and
  // announces when the new value differs by its equality; else nothing.
  template <class V>
  bool set(V& stored, V value, Field field) {
    if (stored == value) return false;
    stored = std::move(value);
    announce(field);
    return true;
  }

 private:
  std::vector<std::pair<ObserverId, std::function<void(Field)>>> observers_;
  ObserverId nextId_ = 1;
};

}  // namespace orlune
