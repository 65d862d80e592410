#include "ui/week/week_content_model.h"

#include <gtest/gtest.h>

#include "stores/store_test_support.h"
#include "stores/week_store.h"

namespace orlune {
namespace {

using testing::StoreTestRig;

constexpr std::int64_t kContentNow = 1709650800000;  // Tuesday 2024-03-05T15:00Z

ThingSummary contentItem(std::int64_t id, std::int64_t totalMs, std::int64_t days) {
  ThingSummary t;
  t.thingID = id;
  t.label = "Item " + std::to_string(id);
  t.totalMs = totalMs;
  t.days = days;
  t.bundleID = "org.app" + std::to_string(id % 2);
  t.appName = "App " + std::to_string(id % 2);
  t.category = "Development";
  return t;
}

struct ContentRig {
  StoreTestRig rig;
  WeekStore store{rig.context(), [] { return Calendar::utc(); }, StoreObservationHooks{}, kContentNow};
  const Localizer english;

  WeekContentPresentation show(const WeekContentState& state) {
    return weekContentPresentation(store, kContentNow, Calendar::utc(), state, english);
  }
};

TEST(WeekContentModel, ItemsOfOneDayLeaveTheEmptyState) {
  ContentRig c;
  c.store.observe();
  c.store.setThings({contentItem(1, 100, 1), contentItem(2, 200, 1)});
  const auto shown = c.show({});
  EXPECT_EQ(shown.range, "Mar 4 – Mar 10");
  EXPECT_EQ(shown.itemCount, 0u);
  EXPECT_TRUE(shown.shown.empty());
  EXPECT_FALSE(shown.canExpand);
}

TEST(WeekContentModel, CollapseExpandAndTheScaleOverEveryItem) {
  ContentRig c;
  c.store.observe();
  // Nine items worked on two days and one on a single day (left out).
  std::vector<ThingSummary> things;
  for (int i = 1; i <= 9; ++i) things.push_back(contentItem(i, i * 1000, 2));
  things.push_back(contentItem(10, 50'000, 1));
  c.store.setThings(things);

  struct Case {
    WeekContentState state;
    std::size_t rows;
    bool canExpand;
    const char* title;
    const char* spoken;
  };
  const Case cases[] = {
      {{WeekThingGrouping::none, WeekThingSort::recent, false}, 8, true, "Show all 9", "Reveals 1 more row"},
      {{WeekThingGrouping::none, WeekThingSort::recent, true}, 9, true, "Show less", "Hides 1 row"},
      {{WeekThingGrouping::app, WeekThingSort::time, false}, 9, false, "", ""},
      {{WeekThingGrouping::category, WeekThingSort::name, true}, 9, false, "", ""},
  };
  for (const Case& k : cases) {
    const auto shown = c.show(k.state);
    std::size_t rows = 0;
    for (const auto& g : shown.shown) rows += g.items.size();
    EXPECT_EQ(rows, k.rows) << k.title;
    EXPECT_EQ(shown.itemCount, 9u);
    EXPECT_EQ(shown.canExpand, k.canExpand) << k.title;
    EXPECT_EQ(shown.expandTitle, k.title);
    EXPECT_EQ(shown.expandSpoken, k.spoken);
    // Every item's share of the largest: the largest fills the bar.
    EXPECT_EQ(shown.scaleMs, 9000);
  }
  // Sorted by recent (all end at 0, so the store's order), the collapse
  // hides item 9, the largest: the scale still counts it.
  const auto collapsed = c.show({WeekThingGrouping::none, WeekThingSort::recent, false});
  ASSERT_EQ(collapsed.shown.size(), 1u);
  EXPECT_EQ(collapsed.shown[0].items.back().thingID, 8);
  EXPECT_DOUBLE_EQ(collapsed.fillPercent(collapsed.shown[0].items.back()), 8000.0 / 9000.0 * 100.0);
}

// The page keeps the week's items with their sort keys between regroupings
// and makes them again when the store's items change.
TEST(WeekContentModel, TheKeptCatalogFollowsTheStoresItems) {
  ContentRig c;
  c.store.observe();
  std::vector<ThingSummary> things;
  for (int i = 1; i <= 3; ++i) things.push_back(contentItem(i, i * 1000, 2));
  c.store.setThings(things);
  WeekThingCatalogCache catalogs;
  const WeekContentState byName{WeekThingGrouping::none, WeekThingSort::name, true};
  const auto kept = [&] {
    return weekContentPresentation(c.store, kContentNow, Calendar::utc(), byName, c.english, catalogs);
  };
  EXPECT_EQ(kept(), c.show(byName));
  EXPECT_EQ(kept().shown[0].items.size(), 3u);
  things[0].label = "Zeta";
  things.push_back(contentItem(4, 10, 1));  // one day: left out
  things.push_back(contentItem(5, 10, 3));
  c.store.setThings(things);
  const auto after = kept();
  EXPECT_EQ(after, c.show(byName));
  std::vector<std::int64_t> ids;
  for (const ThingSummary& t : after.shown[0].items) ids.push_back(t.thingID);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 3, 5, 1}));
}

TEST(WeekContentModel, EightItemsHaveNoShowAllAndTinyTotalsScaleByOne) {
  ContentRig c;
  std::vector<ThingSummary> things;
  for (int i = 1; i <= 8; ++i) things.push_back(contentItem(i, i == 1 ? 1 : 0, 3));
  c.store.setThings(things);
  const auto shown = c.show({});
  EXPECT_FALSE(shown.canExpand);
  EXPECT_EQ(shown.shown[0].items.size(), 8u);
  EXPECT_EQ(shown.scaleMs, 1);
  EXPECT_DOUBLE_EQ(shown.fillPercent(shown.shown[0].items[0]), 100.0);
}

}  // namespace
}  // namespace orlune
