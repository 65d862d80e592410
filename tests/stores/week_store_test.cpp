#include "stores/week_store.h"

#include <gtest/gtest.h>

#include "store_test_support.h"
#include "stores/day_store.h"
#include "stores/live_capture_source.h"

namespace orlune {
namespace {

using testing::StoreTestRig;

constexpr std::int64_t kWeekNow = 1709650800000;     // Tuesday 2024-03-05T15:00Z
constexpr std::int64_t kWeekMarch5 = 1709596800000;  // 2024-03-05T00:00Z
constexpr std::int64_t kWeekDayMs = 86'400'000;

void insertWeekBlock(Connection& c, std::int64_t start, std::int64_t end, const std::string& day) {
  c.runWith(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
      "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', ?)",
      start, end, day);
}

LiveBlock liveEditorAt(std::int64_t start) {
  LiveBlock live;
  live.start = start;
  live.appName = "Editor";
  live.bundleID = "org.editor";
  live.category = "Development";
  live.activityType = "coding";
  return live;
}

std::unique_ptr<WeekStore> makeWeekStore(StoreTestRig& rig, int* weekQueries = nullptr) {
  StoreObservationHooks hooks{[weekQueries](StoreQuery query) {
    if (weekQueries && query == StoreQuery::week) ++*weekQueries;
  }};
  return std::make_unique<WeekStore>(
      rig.context(), [] { return Calendar::utc(); }, hooks, kWeekNow);
}

TEST(WeekStore, NewStoreHoldsTheCreationWeekAndNoBlocks) {
  StoreTestRig rig;
  auto store = makeWeekStore(rig);
  EXPECT_EQ(store->anchorDay(), "2024-03-05");
  EXPECT_EQ(store->storedSummary().weekStart, "2024-03-04");
  EXPECT_EQ(store->storedSummary().days.size(), 7u);
  EXPECT_TRUE(store->blocks(kWeekNow).empty());
  EXPECT_FALSE(store->isObserving());
}

TEST(WeekStore, OpenBlockOfTheWeekIsComposedAndOneAfterItsSundayIsNot) {
  StoreTestRig rig;
  auto store = makeWeekStore(rig);
  store->setOpenBlock(liveEditorAt(kWeekNow - 60'000));
  const auto shown = store->blocks(kWeekNow);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].durationMs, 60'000);
  EXPECT_EQ(summarizeWeek(store->anchorDay(), shown, Calendar::utc()).days[1].totalMs, 60'000);
  store->setOpenBlock(liveEditorAt(kWeekMarch5 + 6 * kWeekDayMs));  // Monday after
  EXPECT_TRUE(store->blocks(kWeekMarch5 + 6 * kWeekDayMs + 1000).empty());
}

TEST(WeekStore, StoredBlocksOfTheWeekAreReadAndFollowCommits) {
  StoreTestRig rig;
  rig.write([](Connection& c) {
    insertWeekBlock(c, kWeekMarch5 - kWeekDayMs, kWeekMarch5 - kWeekDayMs + 60'000, "2024-03-04");
    insertWeekBlock(c, kWeekMarch5 - 2 * kWeekDayMs, kWeekMarch5 - 2 * kWeekDayMs + 60'000, "2024-03-03");
  });
  int weekQueries = 0;
  auto store = makeWeekStore(rig, &weekQueries);
  store->observe();
  rig.deliver();
  EXPECT_EQ(weekQueries, 1);
  ASSERT_EQ(store->storedBlocks().size(), 1u);  // Sunday the 3rd is the week before
  EXPECT_EQ(store->storedSummary().totalActiveMs, 60'000);
  EXPECT_EQ(store->storedSummary().days[0].totalMs, 60'000);

  rig.write(
      [](Connection& c) { insertWeekBlock(c, kWeekMarch5 + 1000, kWeekMarch5 + 31'000, "2024-03-05"); });
  rig.deliver();
  EXPECT_EQ(store->storedBlocks().size(), 2u);
  EXPECT_EQ(store->storedSummary().days[1].totalMs, 30'000);

  // The open block after the last stored one joins them.
  store->setOpenBlock(liveEditorAt(kWeekMarch5 + 40'000));
  EXPECT_EQ(store->blocks(kWeekMarch5 + 50'000).size(), 3u);

  // The same anchor again restarts nothing; another week re-reads.
  int announced = 0;
  store->addObserver([&](WeekStore::Field) { ++announced; });
  store->observe("2024-03-05");
  rig.deliver();
  EXPECT_EQ(weekQueries, 2);  // one for the commit above
  EXPECT_EQ(announced, 0);
  store->observe("2024-03-01");
  rig.deliver();
  EXPECT_EQ(store->storedSummary().weekStart, "2024-02-26");
  ASSERT_EQ(store->storedBlocks().size(), 1u);
  EXPECT_EQ(store->storedBlocks()[0].day, "2024-03-03");
}

TEST(WeekStore, StoredBlocksAreInStartOrderWhateverDayTheyAreFiledUnder) {
  StoreTestRig rig;
  const std::int64_t t = kWeekMarch5 + 3'600'000;
  rig.write([&](Connection& c) {
    insertWeekBlock(c, t + 5000, t + 9000, "2024-03-05");
    insertWeekBlock(c, t, t + 4000, "2024-03-06");  // filed a day late (a change of zone)
    insertWeekBlock(c, t + 5000, t + 7000, "2024-03-06");
    insertWeekBlock(c, t - 1000, t + 8000, "2024-03-05");
    insertWeekBlock(c, t + 5000, t + 7000, "2024-03-04");
  });
  auto store = makeWeekStore(rig);
  store->observe();
  rig.deliver();
  std::vector<std::pair<std::int64_t, std::int64_t>> spans;
  std::vector<std::int64_t> ids;
  for (const Block& block : store->storedBlocks()) {
    spans.emplace_back(block.start - t, block.end - t);
    ids.push_back(block.id);
  }
  EXPECT_EQ(spans, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                       {-1000, 8000}, {0, 4000}, {5000, 7000}, {5000, 7000}, {5000, 9000}}));
  EXPECT_LT(ids[2], ids[3]);  // equal spans: by id
}

class FakeLiveCaptureSource final : public LiveCaptureSource {
 public:
  std::optional<LiveBlock> live;
  std::optional<DayCoverage::Interval> degraded;
  std::vector<DayCoverage::Interval> pending;
  std::optional<LiveBlock> liveBlock() override { return live; }
  std::optional<DayCoverage::Interval> openDegradedInterval() override { return degraded; }
  std::vector<DayCoverage::Interval> pendingUnobservedIntervals() override { return pending; }
};

ThingSummary weekThing(std::int64_t id, std::int64_t days) {
  ThingSummary thing;
  thing.thingID = id;
  thing.label = "Thing " + std::to_string(id);
  thing.days = days;
  return thing;
}

TEST(WeekStore, ThingsAnnounceOnlyChangesAndRecurringOnesAreThoseOfSeveralDays) {
  StoreTestRig rig;
  auto store = makeWeekStore(rig);
  int announced = 0;
  store->addObserver([&](WeekStore::Field field) { announced += field == WeekStore::Field::things; });
  const std::vector<ThingSummary> things{weekThing(1, 1), weekThing(2, 2), weekThing(3, 3)};
  store->setThings(things);
  store->setThings(things);
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(store->things(), things);
  EXPECT_EQ(recurringThings(store->things()), (std::vector<ThingSummary>{weekThing(2, 2), weekThing(3, 3)}));
  EXPECT_TRUE(recurringThings({}).empty());
}

TEST(LiveCapturePush, EveryTickReachesBothStoresAndAnnouncesOnlyChanges) {
  StoreTestRig rig;
  auto week = makeWeekStore(rig);
  DayStore day(
      rig.context(), [] { return Calendar::utc(); }, {}, "2024-03-05", false, [] { return kWeekNow; });
  int dayAnnouncements = 0;
  day.addObserver([&](DayStore::Field) { ++dayAnnouncements; });
  FakeLiveCaptureSource feed;
  feed.live = liveEditorAt(kWeekNow - 1000);
  feed.degraded = DayCoverage::Interval{kWeekNow - 120'000, kWeekNow - 1000};
  feed.pending = {{kWeekNow - 500'000, kWeekNow - 400'000}};
  pushLiveCapture(feed, day, *week);
  pushLiveCapture(feed, day, *week);
  EXPECT_EQ(dayAnnouncements, 3);
  EXPECT_EQ(day.openBlock(), feed.live);
  EXPECT_EQ(week->openBlock(), feed.live);
  EXPECT_EQ(day.pendingUnobservedIntervals(), feed.pending);
  EXPECT_EQ(day.openDegradedInterval(), feed.degraded);
}

}  // namespace
}  // namespace orlune
