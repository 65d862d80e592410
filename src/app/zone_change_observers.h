#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orlune {

// Who hears about a change of the host's time zone besides the delegate's
// own services: the pages that show the zone. Fed by the one time-zone
// watch. Main thread only.
class ZoneChangeObservers {
 public:
  // Calls `changed` after each change until the returned function runs
  // (which may outlive this list).
  std::function<void()> add(std::function<void()> changed) {
    const std::uint64_t id = next_++;
    state_->emplace_back(id, std::move(changed));
    return [weak = std::weak_ptr<List>(state_), id] {
      if (auto list = weak.lock())
        std::erase_if(*list, [id](const auto& entry) { return entry.first == id; });
    };
  }

  void notify() const {
    const List copy = *state_;
    for (const auto& entry : copy) entry.second();
  }

 private:
  using List = std::vector<std::pair<std::uint64_t, std::function<void()>>>;
  std::shared_ptr<List> state_ = std::make_shared<List>();
  std::uint64_t next_ = 1;
};

}  // namespace orlune
