#include "model/work/work_item_icons.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace orlune {

namespace {

// Icons by ascending thing into a base, each distinct icon kept once (its
// texts joined, apart by NULs, as the key of its place); `keep` moves or
// copies an icon into the base.
template <typename Icons, typename Keep>
void fillWorkItemIconsBase(Icons& icons, std::vector<std::int64_t>& things,
                           std::vector<std::uint32_t>& iconOf, std::vector<WorkItemIcon>& distinct,
                           const Keep& keep) {
  things.reserve(icons.size());
  iconOf.reserve(icons.size());
  std::unordered_map<std::string, std::uint32_t> places;
  std::string key;
  for (auto& [thing, icon] : icons) {
    const WorkItemIcon& seen = *icon;
    key.assign(seen.appName);
    key += '\0';
    key += seen.bundleID;
    if (seen.siteDomain) {
      key += '\0';
      key += *seen.siteDomain;
    }
    const auto [place, added] = places.try_emplace(key, static_cast<std::uint32_t>(distinct.size()));
    if (added) distinct.push_back(keep(icon));
    things.push_back(thing);
    iconOf.push_back(place->second);
  }
  distinct.shrink_to_fit();
}

}  // namespace

WorkItemIcons::WorkItemIcons(Map icons) {
  if (icons.empty()) return;
  auto base = std::make_shared<Base>();
  std::vector<std::pair<std::int64_t, WorkItemIcon*>> entries;
  entries.reserve(icons.size());
  for (auto& [thing, icon] : icons) entries.emplace_back(thing, &icon);
  fillWorkItemIconsBase(entries, base->things, base->iconOf, base->icons,
                        [](WorkItemIcon* icon) { return std::move(*icon); });
  base_ = std::move(base);
}

WorkItemIcons::WorkItemIcons(const std::vector<std::pair<std::int64_t, const WorkItemIcon*>>& icons) {
  if (icons.empty()) return;
  auto base = std::make_shared<Base>();
  fillWorkItemIconsBase(icons, base->things, base->iconOf, base->icons,
                        [](const WorkItemIcon* icon) { return *icon; });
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
