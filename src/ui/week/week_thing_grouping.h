#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "model/day/thing_summary.h"

namespace orlune {

// How the week page groups its work items, in menu order.
enum class WeekThingGrouping { none, app, category };
inline constexpr std::array<WeekThingGrouping, 3> kWeekThingGroupings{
    WeekThingGrouping::none, WeekThingGrouping::app, WeekThingGrouping::category};
// How it orders them, in menu order.
enum class WeekThingSort { time, recent, name };
inline constexpr std::array<WeekThingSort, 3> kWeekThingSorts{WeekThingSort::time, WeekThingSort::recent,
                                                              WeekThingSort::name};

std::string_view rawValue(WeekThingGrouping grouping);
std::string_view rawValue(WeekThingSort sort);
// Nothing for any other text.
std::optional<WeekThingGrouping> weekThingGroupingNamed(std::string_view raw);
std::optional<WeekThingSort> weekThingSortNamed(std::string_view raw);
std::string weekThingGroupingLabel(WeekThingGrouping grouping, const Localizer& localizer);
std::string weekThingSortLabel(WeekThingSort sort, const Localizer& localizer);

// One group of rows: identified by `key`, headed by `label` when not empty.
struct WeekThingGroup {
  std::string key;
  std::string label;
  std::vector<ThingSummary> items;
  bool operator==(const WeekThingGroup&) const = default;
};

// The ungrouped list shows this many items until it is expanded.
inline constexpr std::size_t kWeekCollapsedLength = 8;

// Every order below is stable: items that compare equal keep their order.
// Time: largest total first; recent: latest end first; name: by label as
// file names sort (case ignored, digit runs by value, the user's locale).
std::vector<ThingSummary> sortWeekThings(std::vector<ThingSummary> things, WeekThingSort sort);
// None: one group "all" without a label, also for no items. App or
// category: one group per bundle identifier or category text, labelled
// after the first item met (application name or category), items sorted,
// groups sorted (by summed time, latest end or label).
std::vector<WeekThingGroup> groupWeekThings(const std::vector<ThingSummary>& things,
                                            WeekThingGrouping grouping, WeekThingSort sort);

// The week's items with each label's collation key, made once when the
// items arrive: regrouping and resorting them then compares bytes only.
class WeekThingCatalog {
 public:
  WeekThingCatalog() = default;
  explicit WeekThingCatalog(std::vector<ThingSummary> items);

  const std::vector<ThingSummary>& items() const { return items_; }
  const std::string& nameKey(std::size_t index) const { return nameKeys_[index]; }
  bool operator==(const WeekThingCatalog& other) const { return items_ == other.items_; }

 private:
  std::vector<ThingSummary> items_;
  std::vector<std::string> nameKeys_;
};

// The same grouping and order as above, over a catalog.
std::vector<WeekThingGroup> groupCatalogedWeekThings(const WeekThingCatalog& catalog,
                                                     WeekThingGrouping grouping, WeekThingSort sort);
std::vector<WeekThingGroup> sortWeekThingGroups(std::vector<WeekThingGroup> groups, WeekThingSort sort);
// The ungrouped list, collapsed, keeps its first 8 items; every other case
// is returned unchanged.
std::vector<WeekThingGroup> collapseWeekThingGroups(std::vector<WeekThingGroup> groups,
                                                    WeekThingGrouping grouping, bool expanded);

}  // namespace orlune
