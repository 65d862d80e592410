#include "app/sway_usable_areas.h"

#include <optional>
#include <utility>

namespace orlune {

SwayUsableAreas::SwayUsableAreas(Ask ask) : ask_(std::move(ask)) { askAgain(); }

SwayUsableAreas::~SwayUsableAreas() { worker_.shutdown(); }

std::vector<SwayWorkspaceArea> SwayUsableAreas::areas() {
  std::vector<SwayWorkspaceArea> known;
  {
    std::lock_guard lock(shared_->mutex);
    known = shared_->areas;
  }
  askAgain();
  return known;
}

void SwayUsableAreas::askAgain() {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->asking) return;
    shared_->asking = true;
  }
  const bool posted = worker_.post([shared = shared_, ask = ask_] {
    const std::string answer = ask ? ask() : std::string();
    // No answer (sway busy past the ask's timeout) keeps the last one.
    std::optional<std::vector<SwayWorkspaceArea>> areas;
    if (!answer.empty()) areas = swayVisibleWorkspaceAreas(answer);
    std::lock_guard lock(shared->mutex);
    if (areas) shared->areas = std::move(*areas);
    shared->asking = false;
  });
  if (!posted) {
    std::lock_guard lock(shared_->mutex);
    shared_->asking = false;
  }
}

}  // namespace orlune
