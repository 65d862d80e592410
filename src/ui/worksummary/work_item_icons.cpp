#include "ui/worksummary/work_item_icons.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace orlune {

WorkItemIcons::WorkItemIcons(Map icons) {
  if (icons.empty()) return;
  auto base = std::make_shared<Base>();
  base->things.reserve(icons.size());
  base->iconOf.reserve(icons.size());
  // Each icon's texts joined, apart by NULs, as the key of its place.
  std::unordered_map<std::string, std::uint32_t> places;
  std::string key;
  for (auto& [thing, icon] : icons) {
    key.assign(icon.appName);
    key += '\0';
    key += icon.bundleID;
    if (icon.siteDomain) {
      key += '\0';
      key += *icon.siteDomain;
    }
    const auto [place, added] = places.try_emplace(key, static_cast<std::uint32_t>(base->icons.size()));
    if (added) base->icons.push_back(std::move(icon));
    base->things.push_back(thing);
    base->iconOf.push_back(place->second);
  }
  base->icons.shrink_to_fit();
  base_ = std::move(base);
}

const WorkItemIcon* WorkItemIcons::Base::find(std::int64_t thing) const {
  const auto at = std::lower_bound(things.begin(), things.end(), thing);
  if (at == things.end() || *at != thing) return nullptr;
  return &icons[iconOf[static_cast<std::size_t>(at - things.begin())]];
}

WorkItemIcons WorkItemIcons::overlaidWith(Map newer) const {
  WorkItemIcons result = *this;
  for (auto& [thing, icon] : newer) result.overlay_.insert_or_assign(thing, std::move(icon));
  return result;
}

const WorkItemIcon* WorkItemIcons::find(std::int64_t thing) const {
  if (const auto over = overlay_.find(thing); over != overlay_.end()) return &over->second;
  return base_ ? base_->find(thing) : nullptr;
}

const WorkItemIcon& WorkItemIcons::at(std::int64_t thing) const {
  if (const WorkItemIcon* icon = find(thing)) return *icon;
  throw std::out_of_range("no icon for this item");
}

std::size_t WorkItemIcons::size() const {
  std::size_t count = base_ ? base_->things.size() : 0;
  for (const auto& [thing, icon] : overlay_) {
    if (!base_ || base_->find(thing) == nullptr) ++count;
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
      const Base& base = *from.base_;
      for (std::size_t at = 0; at < base.things.size(); ++at) {
        const std::int64_t thing = base.things[at];
        if (from.overlay_.contains(thing)) continue;
        const WorkItemIcon* theirs = to.find(thing);
        if (theirs == nullptr || !(*theirs == base.icons[base.iconOf[at]])) return false;
      }
    }
    return true;
  };
  // Equal sizes and every entry of one found alike in the other: the same map.
  return sameIn(*this, other);
}

}  // namespace orlune
