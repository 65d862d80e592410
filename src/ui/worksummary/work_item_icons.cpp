#include "ui/worksummary/work_item_icons.h"

#include <stdexcept>
#include <utility>

namespace orlune {

WorkItemIcons::WorkItemIcons(Map icons) {
  if (!icons.empty()) base_ = std::make_shared<const Map>(std::move(icons));
}

WorkItemIcons WorkItemIcons::overlaidWith(Map newer) const {
  WorkItemIcons result = *this;
  for (auto& [thing, icon] : newer) result.overlay_.insert_or_assign(thing, std::move(icon));
  return result;
}

const WorkItemIcon* WorkItemIcons::find(std::int64_t thing) const {
  if (const auto over = overlay_.find(thing); over != overlay_.end()) return &over->second;
  if (base_) {
    if (const auto found = base_->find(thing); found != base_->end()) return &found->second;
  }
  return nullptr;
}

const WorkItemIcon& WorkItemIcons::at(std::int64_t thing) const {
  if (const WorkItemIcon* icon = find(thing)) return *icon;
  throw std::out_of_range("no icon for this item");
}

std::size_t WorkItemIcons::size() const {
  std::size_t count = base_ ? base_->size() : 0;
  for (const auto& [thing, icon] : overlay_) {
    if (!base_ || !base_->contains(thing)) ++count;
  }
  return count;
}

bool WorkItemIcons::operator==(const WorkItemIcons& other) const {
  if (base_ == other.base_ && overlay_ == other.overlay_) return true;
  if (size() != other.size()) return false;
  const auto sameIn = [](const WorkItemIcons& from, const WorkItemIcons& to) {
    for (const auto& [thing, icon] : from.overlay_) {
      const WorkItemIcon* theirs = to.find(thing);
      if (theirs == nullptr || !(*theirs == icon)) return false;
    }
    if (from.base_) {
      for (const auto& [thing, icon] : *from.base_) {
        if (from.overlay_.contains(thing)) continue;
        const WorkItemIcon* theirs = to.find(thing);
        if (theirs == nullptr || !(*theirs == icon)) return false;
      }
    }
    return true;
  };
  // Equal sizes and every entry of one found alike in the other: the same map.
  return sameIn(*this, other);
}

}  // namespace orlune
