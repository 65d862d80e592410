#include "ui/week/week_thing_grouping.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "settings/localized_text_order.h"
#include "ui/week/week_texts.h"

namespace orlune {

namespace {

// The positions of `count` elements in a stable order by `before`.
template <typename Before>
std::vector<std::size_t> stableOrder(std::size_t count, Before before) {
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), before);
  return order;
}

template <typename T>
std::vector<T> permuted(std::vector<T>& values, const std::vector<std::size_t>& order) {
  std::vector<T> out;
  out.reserve(values.size());
  for (const std::size_t index : order) out.push_back(std::move(values[index]));
  return out;
}

// The order labels sort in, as file names sort. Making a collator costs
// more than sorting a week: one per thread, for the locale the program
// runs in.
const LocalizedCaseInsensitiveOrder& weekNameOrder() {
  thread_local const LocalizedCaseInsensitiveOrder order(LocalizedCaseInsensitiveOrder::DigitRuns::byValue);
  return order;
}

// Orders by label as file names sort: each label's key is made once.
template <typename T, typename Label>
std::vector<T> sortedByName(std::vector<T> values, Label label) {
  const LocalizedCaseInsensitiveOrder& order = weekNameOrder();
  std::vector<std::string> keys;
  keys.reserve(values.size());
  for (const T& value : values) keys.push_back(order.sortKey(label(value)));
  return permuted(
      values, stableOrder(values.size(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; }));
}

template <typename T, typename Figure>
std::vector<T> sortedByFigureDescending(std::vector<T> values, Figure figure) {
  std::vector<std::int64_t> figures;
  figures.reserve(values.size());
  for (const T& value : values) figures.push_back(figure(value));
  return permuted(values, stableOrder(values.size(),
                                      [&](std::size_t a, std::size_t b) { return figures[a] > figures[b]; }));
}

}  // namespace

std::string_view rawValue(WeekThingGrouping grouping) {
  switch (grouping) {
    case WeekThingGrouping::none:
      return "none";
    case WeekThingGrouping::app:
      return "app";
    case WeekThingGrouping::category:
      return "category";
  }
  return "none";
}

std::string_view rawValue(WeekThingSort sort) {
  switch (sort) {
    case WeekThingSort::time:
      return "time";
    case WeekThingSort::recent:
      return "recent";
    case WeekThingSort::name:
      return "name";
  }
  return "time";
}

std::optional<WeekThingGrouping> weekThingGroupingNamed(std::string_view raw) {
  for (const WeekThingGrouping grouping : kWeekThingGroupings)
    if (rawValue(grouping) == raw) return grouping;
  return std::nullopt;
}

std::optional<WeekThingSort> weekThingSortNamed(std::string_view raw) {
  for (const WeekThingSort sort : kWeekThingSorts)
    if (rawValue(sort) == raw) return sort;
  return std::nullopt;
}

std::string weekThingGroupingLabel(WeekThingGrouping grouping, const Localizer& localizer) {
  switch (grouping) {
    case WeekThingGrouping::none:
      return localizer.text(kWeekGroupingNone);
    case WeekThingGrouping::app:
      return localizer.text(kWeekGroupingApp);
    case WeekThingGrouping::category:
      return localizer.text(kWeekGroupingCategory);
  }
  return {};
}

std::string weekThingSortLabel(WeekThingSort sort, const Localizer& localizer) {
  switch (sort) {
    case WeekThingSort::time:
      return localizer.text(kWeekSortTime);
    case WeekThingSort::recent:
      return localizer.text(kWeekSortRecent);
    case WeekThingSort::name:
      return localizer.text(kWeekSortName);
  }
  return {};
}

std::vector<ThingSummary> sortWeekThings(std::vector<ThingSummary> things, WeekThingSort sort) {
  switch (sort) {
    case WeekThingSort::time:
      return sortedByFigureDescending(std::move(things), [](const ThingSummary& t) { return t.totalMs; });
    case WeekThingSort::recent:
      return sortedByFigureDescending(std::move(things), [](const ThingSummary& t) { return t.lastEnd; });
    case WeekThingSort::name:
      return sortedByName(std::move(things),
                          [](const ThingSummary& t) -> const std::string& { return t.label; });
  }
  return things;
}

std::vector<WeekThingGroup> groupWeekThings(const std::vector<ThingSummary>& things,
                                            WeekThingGrouping grouping, WeekThingSort sort) {
  return groupCatalogedWeekThings(WeekThingCatalog(things), grouping, sort);
}

WeekThingCatalog::WeekThingCatalog(std::vector<ThingSummary> items) : items_(std::move(items)) {
  const LocalizedCaseInsensitiveOrder& order = weekNameOrder();
  nameKeys_.reserve(items_.size());
  for (const ThingSummary& item : items_) nameKeys_.push_back(order.sortKey(item.label));
}

std::vector<WeekThingGroup> groupCatalogedWeekThings(const WeekThingCatalog& catalog,
                                                     WeekThingGrouping grouping, WeekThingSort sort) {
  const std::vector<ThingSummary>& things = catalog.items();
  // Positions into the catalog, sorted stably by the chosen key; the items
  // are copied once, in their final order.
  const auto sortPositions = [&](std::vector<std::size_t>& positions) {
    switch (sort) {
      case WeekThingSort::time:
        std::stable_sort(positions.begin(), positions.end(),
                         [&](std::size_t a, std::size_t b) { return things[a].totalMs > things[b].totalMs; });
        break;
      case WeekThingSort::recent:
        std::stable_sort(positions.begin(), positions.end(),
                         [&](std::size_t a, std::size_t b) { return things[a].lastEnd > things[b].lastEnd; });
        break;
      case WeekThingSort::name:
        std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
          return catalog.nameKey(a) < catalog.nameKey(b);
        });
        break;
    }
  };
  const auto itemsAt = [&](const std::vector<std::size_t>& positions) {
    std::vector<ThingSummary> items;
    items.reserve(positions.size());
    for (const std::size_t position : positions) items.push_back(things[position]);
    return items;
  };
  if (grouping == WeekThingGrouping::none) {
    std::vector<std::size_t> positions(things.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    sortPositions(positions);
    // Built in place: a braced list would copy every item once more.
    std::vector<WeekThingGroup> all(1);
    all[0].key = "all";
    all[0].items = itemsAt(positions);
    return all;
  }
  const bool byApp = grouping == WeekThingGrouping::app;
  std::vector<WeekThingGroup> groups;
  std::vector<std::vector<std::size_t>> members;
  std::unordered_map<std::string_view, std::size_t> index;
  for (std::size_t i = 0; i < things.size(); ++i) {
    const ThingSummary& thing = things[i];
    const std::string& key = byApp ? thing.bundleID : thing.category;
    auto [found, added] = index.try_emplace(key, groups.size());
    if (added) {
      groups.push_back({key, byApp ? thing.appName : thing.category, {}});
      members.emplace_back();
    }
    members[found->second].push_back(i);
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    sortPositions(members[g]);
    groups[g].items = itemsAt(members[g]);
  }
  return sortWeekThingGroups(std::move(groups), sort);
}

std::vector<WeekThingGroup> sortWeekThingGroups(std::vector<WeekThingGroup> groups, WeekThingSort sort) {
  switch (sort) {
    case WeekThingSort::time:
      return sortedByFigureDescending(std::move(groups), [](const WeekThingGroup& g) {
        std::int64_t sum = 0;
        for (const ThingSummary& t : g.items) sum += t.totalMs;
        return sum;
      });
    case WeekThingSort::recent:
      return sortedByFigureDescending(std::move(groups), [](const WeekThingGroup& g) {
        std::int64_t latest = 0;
        for (std::size_t i = 0; i < g.items.size(); ++i)
          latest = i == 0 ? g.items[i].lastEnd : std::max(latest, g.items[i].lastEnd);
        return latest;
      });
    case WeekThingSort::name:
      return sortedByName(std::move(groups),
                          [](const WeekThingGroup& g) -> const std::string& { return g.label; });
  }
  return groups;
}

std::vector<WeekThingGroup> collapseWeekThingGroups(std::vector<WeekThingGroup> groups,
                                                    WeekThingGrouping grouping, bool expanded) {
  if (grouping != WeekThingGrouping::none || expanded || groups.empty()) return groups;
  WeekThingGroup first = std::move(groups.front());
  if (first.items.size() > kWeekCollapsedLength) first.items.resize(kWeekCollapsedLength);
  return {std::move(first)};
}

}  // namespace orlune
