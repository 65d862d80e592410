#include "stores/plan_week_store.h"

#include <gtest/gtest.h>

#include "base/serial_executor.h"
#include "calendar/calendar_name_directory.h"
#include "store_test_support.h"

namespace orlune {
namespace {

constexpr std::int64_t kPlanStoreMonday = 1'736'121'600'000;  // 2025-01-06 00:00 UTC
constexpr std::int64_t kPlanStoreHour = 3'600'000;

class FixedPlanFacts final : public PlanWeekFactBuilder {
 public:
  PlannedBlockFact fact(const PlanLabelledBlock& block, const PlanDayEvidence&) const override {
    PlannedBlockFact out;
    out.plannedMs = block.end - block.start;
    return out;
  }
};

class PlanWeekStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<PlanWeekStore> makeStore() {
    StoreObservationHooks hooks{[this](StoreQuery query) {
      if (query == StoreQuery::craft) ++fetches;
    }};
    return std::make_unique<PlanWeekStore>(
        rig.context(), [] { return Calendar::utc(); }, [this] { return now; }, hooks, names, &facts);
  }
  void addLabelledEvent(std::int64_t id, std::int64_t start) {
    rig.write([&](Connection& c) {
      c.runWith(
          "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, day, "
          "attendee_count, availability, self_organized, response_status, updated_at) "
          "VALUES (?, ?, 'work', 'src', 'Plan', '[]', ?, ?, '2025-01-06', 1, 'busy', 1, 'accepted', 0)",
          id, "k" + std::to_string(id), start, start + kPlanStoreHour);
    });
  }

  testing::StoreTestRig rig;
  CalendarNameDirectory names;
  FixedPlanFacts facts;
  std::int64_t now = kPlanStoreMonday + 12 * kPlanStoreHour;
  int fetches = 0;
};

TEST_F(PlanWeekStoreTest, FollowsTheWeekAndNotifiesOnlyChanges) {
  rig.write([](Connection& c) {
    c.run("INSERT INTO plan_labels (id, name, calendar_id, created_ts) VALUES (1, 'Work', 'work', 0)");
  });
  auto store = makeStore();
  EXPECT_EQ(store->snapshot(), PlanWeekSnapshot::empty("2025-01-06", "2025-01-12"));
  EXPECT_FALSE(store->hasLoadedSnapshot());
  store->observe("2025-01-06");
  rig.deliver();
  EXPECT_TRUE(store->hasLoadedSnapshot());
  EXPECT_EQ(store->snapshot().tense, PlanWeekTense::current);
  EXPECT_EQ(fetches, 1);
  store->observe("2025-01-06");
  rig.deliver();
  EXPECT_EQ(fetches, 1);
  std::vector<PlanWeekStore::Field> heard;
  store->addObserver([&](PlanWeekStore::Field field) { heard.push_back(field); });
  addLabelledEvent(1, kPlanStoreMonday + 9 * kPlanStoreHour);
  rig.deliver();
  ASSERT_EQ(store->snapshot().plannedBlocks.size(), 1u);
  EXPECT_TRUE(store->snapshot().plannedBlocks.at(1).fact);
  EXPECT_EQ(heard, std::vector<PlanWeekStore::Field>{PlanWeekStore::Field::snapshot});
  // A commit the week does not read changes nothing.
  heard.clear();
  rig.write(
      [](Connection& c) { c.run("INSERT INTO meta (key, value) VALUES ('onboardingCompleted', '1')"); });
  rig.deliver();
  EXPECT_TRUE(heard.empty());
}

TEST_F(PlanWeekStoreTest, AnotherKeyOfTheSameWeekRestartsAndANewWeekStartsEmpty) {
  auto store = makeStore();
  store->observe("2025-01-08");
  rig.deliver();
  EXPECT_EQ(store->snapshot().weekStart, "2025-01-06");
  store->observe("2025-01-08");  // compared with the shown week's start: a restart
  rig.deliver();
  EXPECT_EQ(fetches, 2);
  std::vector<PlanWeekSnapshot> seen;
  std::vector<bool> loaded;
  store->addObserver([&](PlanWeekStore::Field field) {
    if (field == PlanWeekStore::Field::snapshot) seen.push_back(store->snapshot());
    if (field == PlanWeekStore::Field::hasLoadedSnapshot) loaded.push_back(store->hasLoadedSnapshot());
  });
  store->observe("2025-01-13");
  rig.deliver();
  ASSERT_GE(seen.size(), 1u);
  EXPECT_EQ(seen.front(), PlanWeekSnapshot::empty("2025-01-13", "2025-01-19"));
  EXPECT_EQ(loaded, (std::vector<bool>{false, true}));
  EXPECT_EQ(store->snapshot().tense, PlanWeekTense::upcoming);
  store->cancel();
  EXPECT_FALSE(store->isObserving());
  EXPECT_EQ(store->snapshot().weekStart, "2025-01-13");
}

TEST_F(PlanWeekStoreTest, BackgroundReadsLeaveTheMainThreadAtOnceWeekAfterWeek) {
  rig.write([](Connection& c) {
    c.run("INSERT INTO plan_labels (id, name, calendar_id, created_ts) VALUES (1, 'Work', 'work', 0)");
  });
  addLabelledEvent(1, kPlanStoreMonday + 9 * kPlanStoreHour);
  SerialExecutor fetcher("plan-week-fetch");
  auto context = rig.context();
  context.fetchExecutor = &fetcher;
  PlanWeekStore store(
      context, [] { return Calendar::utc(); }, [this] { return now; }, {}, names, &facts);
  store.readFirstSnapshotInBackground();
  // Stepping back twice before anything arrives: each week starts empty and
  // only the last one's value lands.
  for (const char* week : {"2025-01-06", "2024-12-30", "2024-12-23"}) {
    store.observe(week);
    EXPECT_FALSE(store.hasLoadedSnapshot()) << week;
    EXPECT_EQ(store.snapshot().weekStart, week);
  }
  fetcher.submit([] {}).wait();
  rig.deliver();
  EXPECT_TRUE(store.hasLoadedSnapshot());
  EXPECT_EQ(store.snapshot().weekStart, "2024-12-23");
  EXPECT_EQ(store.snapshot().tense, PlanWeekTense::past);
  store.observe("2025-01-06");
  fetcher.submit([] {}).wait();
  rig.deliver();
  ASSERT_TRUE(store.hasLoadedSnapshot());
  EXPECT_EQ(store.snapshot().plannedBlocks.size(), 1u);
}

}  // namespace
}  // namespace orlune
