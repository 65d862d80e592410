#include "ui/week/week_thing_grouping.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

ThingSummary weekItem(std::int64_t id, std::string label, std::int64_t totalMs, std::int64_t lastEnd,
                      std::string bundle = "org.editor", std::string app = "Editor",
                      std::string category = "Development") {
  ThingSummary t;
  t.thingID = id;
  t.label = std::move(label);
  t.totalMs = totalMs;
  t.lastEnd = lastEnd;
  t.bundleID = std::move(bundle);
  t.appName = std::move(app);
  t.category = std::move(category);
  t.days = 2;
  return t;
}

std::vector<std::int64_t> idsOf(const std::vector<ThingSummary>& items) {
  std::vector<std::int64_t> ids;
  for (const ThingSummary& t : items) ids.push_back(t.thingID);
  return ids;
}

TEST(WeekThingGrouping, RawValuesAndLabelsRoundTripInMenuOrder) {
  const Localizer english;
  std::vector<std::string> labels;
  for (const WeekThingGrouping g : kWeekThingGroupings) {
    EXPECT_EQ(weekThingGroupingNamed(rawValue(g)), g);
    labels.push_back(weekThingGroupingLabel(g, english));
  }
  for (const WeekThingSort s : kWeekThingSorts) {
    EXPECT_EQ(weekThingSortNamed(rawValue(s)), s);
    labels.push_back(weekThingSortLabel(s, english));
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"None", "App", "Category", "Time", "Recent", "Name"}));
  EXPECT_EQ(weekThingGroupingNamed("App"), std::nullopt);
  EXPECT_EQ(weekThingSortNamed(""), std::nullopt);
}

TEST(WeekThingGrouping, SortsAreStableWithTheirOwnKeys) {
  const std::vector<ThingSummary> items{
      weekItem(1, "item 10", 300, 50), weekItem(2, "Item 2", 500, 90), weekItem(3, "alpha", 300, 90),
      weekItem(4, "Beta", 100, 10),    weekItem(5, "ITEM 2", 500, 20),
  };
  struct Case {
    WeekThingSort sort;
    std::vector<std::int64_t> ids;
  };
  const Case cases[] = {
      {WeekThingSort::time, {2, 5, 1, 3, 4}},    // equal totals keep their order
      {WeekThingSort::recent, {2, 3, 1, 5, 4}},  // equal ends keep their order
      // Case ignored, digit runs by value; "Item 2" and "ITEM 2" tie.
      {WeekThingSort::name, {3, 4, 2, 5, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(idsOf(sortWeekThings(items, c.sort)), c.ids) << rawValue(c.sort);
}

TEST(WeekThingGrouping, NoneIsOneUnlabelledGroupEvenWhenEmpty) {
  const auto groups = groupWeekThings({}, WeekThingGrouping::none, WeekThingSort::time);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].key, "all");
  EXPECT_EQ(groups[0].label, "");
  EXPECT_TRUE(groups[0].items.empty());
  EXPECT_TRUE(groupWeekThings({}, WeekThingGrouping::app, WeekThingSort::time).empty());
}

TEST(WeekThingGrouping, GroupsTakeTheFirstLabelAndSortByTheirFigures) {
  const std::vector<ThingSummary> items{
      weekItem(1, "a", 100, 900, "org.browser", "Browser", "Research"),
      weekItem(2, "b", 400, 100, "org.editor", "Editor", "Development"),
      weekItem(3, "c", 350, 200, "org.browser", "Web", "Research"),
      weekItem(4, "d", 50, 300, "org.chat", "Chat", ""),
      weekItem(5, "e", 450, 100, "org.chat", "Chat", ""),
  };
  struct Case {
    const char* name;
    WeekThingGrouping grouping;
    WeekThingSort sort;
    std::vector<std::string> keys;
    std::vector<std::string> labels;
    std::vector<std::vector<std::int64_t>> ids;
  };
  const Case cases[] = {
      // Browser 450, Chat 500, Editor 400.
      {"app by time",
       WeekThingGrouping::app,
       WeekThingSort::time,
       {"org.chat", "org.browser", "org.editor"},
       {"Chat", "Browser", "Editor"},
       {{5, 4}, {3, 1}, {2}}},
      // A group's newest item decides, however old the others are.
      {"app by recent",
       WeekThingGrouping::app,
       WeekThingSort::recent,
       {"org.browser", "org.chat", "org.editor"},
       {"Browser", "Chat", "Editor"},
       {{1, 3}, {4, 5}, {2}}},
      // The empty category is a group of its own, without a label.
      {"category by name",
       WeekThingGrouping::category,
       WeekThingSort::name,
       {"", "Development", "Research"},
       {"", "Development", "Research"},
       {{4, 5}, {2}, {1, 3}}},
  };
  for (const Case& c : cases) {
    const auto groups = groupWeekThings(items, c.grouping, c.sort);
    std::vector<std::string> keys, labels;
    std::vector<std::vector<std::int64_t>> ids;
    for (const auto& g : groups) {
      keys.push_back(g.key);
      labels.push_back(g.label);
      ids.push_back(idsOf(g.items));
    }
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_EQ(labels, c.labels) << c.name;
    EXPECT_EQ(ids, c.ids) << c.name;
  }
  // Equal sums keep first-met order.
  const std::vector<ThingSummary> tied{weekItem(1, "x", 100, 1, "b.app", "B"),
                                       weekItem(2, "y", 100, 1, "a.app", "A")};
  const auto groups = groupWeekThings(tied, WeekThingGrouping::app, WeekThingSort::time);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].key, "b.app");
}

TEST(WeekThingGrouping, OnlyTheUngroupedListCollapsesToEight) {
  auto many = [](int n) {
    std::vector<ThingSummary> items;
    for (int i = 0; i < n; ++i)
      items.push_back(
          weekItem(i, "t", 1000 - i, i, "b" + std::to_string(i % 3), "A" + std::to_string(i % 3)));
    return items;
  };
  struct Case {
    int items;
    WeekThingGrouping grouping;
    bool expanded;
    std::size_t shownRows;
  };
  const Case cases[] = {
      {9, WeekThingGrouping::none, false, 8},       {8, WeekThingGrouping::none, false, 8},
      {9, WeekThingGrouping::none, true, 9},        {30, WeekThingGrouping::app, false, 30},
      {30, WeekThingGrouping::category, false, 30},
  };
  for (const Case& c : cases) {
    const auto shown = collapseWeekThingGroups(
        groupWeekThings(many(c.items), c.grouping, WeekThingSort::time), c.grouping, c.expanded);
    std::size_t rows = 0;
    for (const auto& g : shown) rows += g.items.size();
    EXPECT_EQ(rows, c.shownRows) << c.items << " " << rawValue(c.grouping) << " " << c.expanded;
  }
  const auto collapsed = collapseWeekThingGroups(
      groupWeekThings(many(9), WeekThingGrouping::none, WeekThingSort::time), WeekThingGrouping::none, false);
  EXPECT_EQ(idsOf(collapsed[0].items), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(collapseWeekThingGroups({}, WeekThingGrouping::none, false).empty());
}

}  // namespace
}  // namespace orlune
