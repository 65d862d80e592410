#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "model/work/work_item_icon.h"

namespace orlune {

// Each item's icon by thing id, as the Work pages hand it from the whole
// history to a period's snapshot and on to a stream's page: the history's
// icons are shared, never copied, and a period's newer sightings lie over
// them. Behaves as one map of the two; copies are cheap.
class WorkItemIcons {
 public:
  using Map = std::map<std::int64_t, WorkItemIcon>;

  WorkItemIcons() = default;
  explicit WorkItemIcons(Map icons);
  // The same from icons by ascending thing, each thing once, the icons
  // copied from where they lie (each distinct one once).
  explicit WorkItemIcons(const std::vector<std::pair<std::int64_t, const WorkItemIcon*>>& icons);

  // These icons with `newer` replacing or adding entries; the base is shared.
  WorkItemIcons overlaidWith(Map newer) const;

  const WorkItemIcon* find(std::int64_t thing) const;
  const WorkItemIcon& at(std::int64_t thing) const;  // std::out_of_range when absent
  bool contains(std::int64_t thing) const { return find(thing) != nullptr; }
  std::size_t size() const;
  bool empty() const { return size() == 0; }

  bool operator==(const WorkItemIcons& other) const;  // by content

 private:
  // The base's entries by ascending thing, each distinct icon kept once:
  // a long history has a hundred thousand items but a few thousand icons.
  struct Base {
    std::vector<std::int64_t> things;
    std::vector<std::uint32_t> iconOf;  // per thing, its place in `icons`
    std::vector<WorkItemIcon> icons;

    const WorkItemIcon* find(std::int64_t thing) const;
  };
  std::shared_ptr<const Base> base_;
  Map overlay_;
};

}  // namespace orlune
