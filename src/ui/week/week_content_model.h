#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/localization.h"
#include "database/records/block.h"
#include "model/day/thing_summary.h"
#include "ui/week/week_thing_grouping.h"

namespace orlune {

class WeekStore;

// What the user chose on the week page; lives as long as the page.
struct WeekContentState {
  WeekThingGrouping grouping = WeekThingGrouping::none;
  WeekThingSort sort = WeekThingSort::time;
  bool expanded = false;
  bool operator==(const WeekContentState&) const = default;
};

// What the week page shows at one evaluation. Pure.
struct WeekContentPresentation {
  std::string range;  // "Mar 4 – Mar 10"
  // The items worked on more than one day, in the store's order; none: the
  // empty state.
  std::size_t itemCount = 0;
  std::vector<WeekThingGroup> shown;
  // The ungrouped list has more than 8 items: the show-all control.
  bool canExpand = false;
  std::string expandTitle;   // "Show all 9" or "Show less"
  std::string expandSpoken;  // how many rows it reveals or hides
  // The largest total of every item (also those collapsed away), at least 1.
  std::int64_t scaleMs = 1;

  // The item's total as a percentage of the scale.
  double fillPercent(const ThingSummary& thing) const {
    return static_cast<double>(thing.totalMs) / static_cast<double>(scaleMs) * 100.0;
  }
  bool operator==(const WeekContentPresentation&) const = default;
};

WeekContentPresentation weekContentPresentation(const std::string& anchorDay,
                                                const std::vector<Block>& blocks, const Calendar& calendar,
                                                const std::vector<ThingSummary>& things,
                                                const WeekContentState& state, const Localizer& localizer);

// The same over the week's items already kept to those worked on more than
// one day, with their sort keys made (see WeekThingCatalog).
WeekContentPresentation weekContentPresentation(const std::string& anchorDay,
                                                const std::vector<Block>& blocks, const Calendar& calendar,
                                                const WeekThingCatalog& recurring,
                                                const WeekContentState& state, const Localizer& localizer);

// The catalog of the items worked on more than one day, made again only
// when the store's items change: a new grouping or sort reuses it.
class WeekThingCatalogCache {
 public:
  const WeekThingCatalog& of(const std::vector<ThingSummary>& things);

 private:
  std::vector<ThingSummary> source_;
  WeekThingCatalog catalog_;
  bool made_ = false;
};

// The same from the store as it stands at `nowMs` (its open block closed
// then).
WeekContentPresentation weekContentPresentation(const WeekStore& store, std::int64_t nowMs,
                                                const Calendar& calendar, const WeekContentState& state,
                                                const Localizer& localizer);
WeekContentPresentation weekContentPresentation(const WeekStore& store, std::int64_t nowMs,
                                                const Calendar& calendar, const WeekContentState& state,
                                                const Localizer& localizer, WeekThingCatalogCache& catalogs);

}  // namespace orlune
