#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "base/logger.h"
#include "base/main_executor.h"
#include "base/manual_clock.h"
#include "base/memory_log_backend.h"
#include "database/queries/day_queries.h"
#include "database/sql/database_queue.h"
#include "day_summary_service_fakes.h"
#include "day_test_history.h"
#include "model/day/day_summary_service.h"

namespace orlune::testing {
namespace {

class PastDayFinalizationTest : public ::testing::Test {
 protected:
  MigratedTestDatabase db;
  ManualClock clock{dayTestAt(4, 10)};  // Friday 2024-03-08
  FakeSummaryLoop loop;
  RecordingDerivedDays derived;
  FakeDayPlanning planning;
  std::shared_ptr<MemoryLogBackend> logs = std::make_shared<MemoryLogBackend>();
  Logger logger{logs};
  std::vector<std::string> recaps;
  std::vector<std::string> beforeWrites;
  std::unique_ptr<DaySummaryService> service;

  void SetUp() override {
    DaySummaryService::Dependencies deps;
    deps.database = &db.queue();
    deps.derivedDays = &derived;
    deps.planning = &planning;
    deps.clock = &clock;
    deps.calendar = Calendar::utc();
    deps.runAfter = loop.runner();
    deps.postDailyRecap = [this](const std::string& day, std::int64_t, const Calendar&,
                                 std::function<void()> done) {
      recaps.push_back(day);
      done();
    };
    deps.beforeFinalizationWrite = [this](const std::string& day) { beforeWrites.push_back(day); };
    deps.logger = &logger;
    service = std::make_unique<DaySummaryService>(std::move(deps));
  }

  void addBlock(int dayOffset, double fromHour, double toHour, std::string category = "Development") {
    db.queue().write([&](Connection& c) {
      DayTestBlock block{dayTestAt(dayOffset, fromHour), dayTestAt(dayOffset, toHour)};
      block.category = std::move(category);
      insertDayTestBlock(c, block);
    });
  }

  // Runs a whole pass, pauses included; true when it ended.
  bool finalizeAll() {
    bool ended = false;
    service->finalizePendingDays([&] { ended = true; });
    loop.runAll();
    return ended;
  }

  std::optional<DaySummaryRow> row(const std::string& day) {
    return db.queue().read([&](Connection& c) { return DaySummaryQueries::fetchDay(c, day); });
  }
  std::vector<DayEvent> events(const std::string& day) {
    return db.queue().read([&](Connection& c) { return DayEventQueries::fetchDay(c, day); });
  }
  std::int64_t revision() { return db.count("SELECT revision FROM craft_evidence_state WHERE id = 1"); }
};

TEST_F(PastDayFinalizationTest, PendingDaysAreFinalisedInOrderWithPausesThenTheLatestIsRecapped) {
  addBlock(2, 9, 10);
  addBlock(0, 9, 11);
  addBlock(1, 14, 15);
  addBlock(4, 8, 9);  // today: not pending
  EXPECT_TRUE(finalizeAll());
  EXPECT_EQ(beforeWrites, (std::vector<std::string>{"2024-03-04", "2024-03-05", "2024-03-06"}));
  EXPECT_EQ(loop.delays, std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(500)));
  EXPECT_EQ(recaps, std::vector<std::string>{"2024-03-06"});
  for (const auto* day : {"2024-03-04", "2024-03-05", "2024-03-06"}) {
    SCOPED_TRACE(day);
    const auto final = row(day);
    ASSERT_TRUE(final);
    EXPECT_EQ(final->signature, "final");
    EXPECT_EQ(final->tense, "past");
    EXPECT_TRUE(DaySummaryText::fromRow(*final).has_value());
    EXPECT_FALSE(DaySummaryText::fromRow(*final)->segments.empty());
  }
  const auto logout = events("2024-03-04");
  ASSERT_EQ(logout.size(), 1U);
  EXPECT_EQ(logout[0].kind, DayEvent::Kind::logout);
  EXPECT_EQ(logout[0].start, dayTestAt(0, 11));
  EXPECT_EQ(logout[0].end, dayTestAt(0, 11));
  EXPECT_FALSE(row("2024-03-08"));
}

// With a background runner the days are looked for off the calling thread:
// nothing is finalised before the search has run and its answer came back
// through the main executor; then the pass is the same.
TEST_F(PastDayFinalizationTest, TheSearchForPendingDaysRunsOffTheMainThread) {
  ManualMainExecutor main;
  std::vector<std::function<void()>> background;
  DaySummaryService::Dependencies deps;
  deps.database = &db.queue();
  deps.derivedDays = &derived;
  deps.planning = &planning;
  deps.clock = &clock;
  deps.calendar = Calendar::utc();
  deps.runAfter = loop.runner();
  deps.postDailyRecap = [this](const std::string& day, std::int64_t, const Calendar&,
                               std::function<void()> done) {
    recaps.push_back(day);
    done();
  };
  deps.beforeFinalizationWrite = [this](const std::string& day) { beforeWrites.push_back(day); };
  deps.runInBackground = [&](std::function<void()> job) { background.push_back(std::move(job)); };
  deps.mainExecutor = &main;
  service = std::make_unique<DaySummaryService>(std::move(deps));
  addBlock(2, 9, 10);
  addBlock(1, 14, 15);

  bool ended = false;
  service->finalizePendingDays([&] { ended = true; });
  EXPECT_TRUE(beforeWrites.empty());
  EXPECT_EQ(main.pendingCount(), 0U);
  ASSERT_EQ(background.size(), 1U);
  std::thread worker(background.front());
  worker.join();
  EXPECT_TRUE(beforeWrites.empty());
  main.runPending();
  loop.runAll();
  EXPECT_TRUE(ended);
  EXPECT_EQ(beforeWrites, (std::vector<std::string>{"2024-03-05", "2024-03-06"}));
  EXPECT_EQ(recaps, std::vector<std::string>{"2024-03-06"});

  // A service gone before the answer came back does nothing with it.
  bool secondEnded = false;
  addBlock(0, 9, 10);
  service->finalizePendingDays([&] { secondEnded = true; });
  std::thread second(background.back());
  second.join();
  service.reset();
  main.runPending();
  EXPECT_TRUE(secondEnded);
  EXPECT_EQ(beforeWrites.size(), 2U);
}

TEST_F(PastDayFinalizationTest, NothingPendingOrOnlyTheOpenBlocksDayAsksForNoRecap) {
  EXPECT_TRUE(finalizeAll());
  EXPECT_TRUE(recaps.empty());
  addBlock(3, 22, 23);
  LiveBlock open;
  open.start = dayTestAt(3, 23);
  service->setOpenBlock(open);
  EXPECT_TRUE(finalizeAll());
  EXPECT_TRUE(recaps.empty());
  EXPECT_TRUE(beforeWrites.empty());
  EXPECT_FALSE(row("2024-03-07"));
}

TEST_F(PastDayFinalizationTest, RevisionAndInvalidationFollowWhatChanged) {
  struct Case {
    const char* name;
    bool rollupChanged;
    bool attainmentChanged;
    std::int64_t seeds;
    int bump;
    bool invalidated;
  };
  int offset = 0;
  for (const Case& c : {Case{"nothing", false, false, 0, 0, false}, Case{"rollup", true, false, 0, 1, false},
                        Case{"attainment", false, true, 0, 1, true}, Case{"seed", false, false, 1, 1, true},
                        Case{"all", true, true, 2, 1, true}}) {
    SCOPED_TRACE(c.name);
    const auto day = dayKey(dayTestAt(offset, 0), Calendar::utc());
    addBlock(offset++, 9, 10);
    derived.rollupChanged = c.rollupChanged;
    planning.attainmentChanged = c.attainmentChanged;
    planning.seeds = c.seeds;
    derived.invalidatedDays.clear();
    const auto before = revision();
    service->finalizeDay(day, [] {});
    EXPECT_EQ(revision() - before, c.bump);
    EXPECT_EQ(derived.invalidatedDays,
              c.invalidated ? std::vector<std::string>{day} : std::vector<std::string>{});
    ASSERT_TRUE(row(day));  // the final row comes after the invalidation
    EXPECT_EQ(row(day)->signature, "final");
    // Finalise the day again later: nothing else is left behind.
    db.execute("DELETE FROM blocks");
  }
}

TEST_F(PastDayFinalizationTest, TheLogoutFollowsTheLatestBlockOrBreak) {
  addBlock(0, 9, 10);
  db.execute("INSERT INTO day_events (day, kind, start_ts, end_ts) VALUES ('2024-03-04', 'break', " +
             std::to_string(dayTestAt(0, 10)) + ", " + std::to_string(dayTestAt(0, 10.5)) + ")");
  service->finalizeDay("2024-03-04", [] {});
  const auto all = events("2024-03-04");
  ASSERT_EQ(all.size(), 2U);
  EXPECT_EQ(all[1].kind, DayEvent::Kind::logout);
  EXPECT_EQ(all[1].start, dayTestAt(0, 10.5));

  // Blocks that all end at 0 and no break: no logout.
  db.execute(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
      "VALUES (0, 0, 'Editor', 'com.editor', 'Development', 'app', '2024-03-05')");
  service->finalizeDay("2024-03-05", [] {});
  EXPECT_TRUE(events("2024-03-05").empty());
  ASSERT_TRUE(row("2024-03-05"));  // rendered all the same without activity
  EXPECT_EQ(row("2024-03-05")->signature, "final");
}

TEST_F(PastDayFinalizationTest, AFailedFirstWriteIsLoggedAndLeavesTheDayPending) {
  addBlock(0, 9, 10);
  derived.failRollup = true;
  EXPECT_TRUE(finalizeAll());
  EXPECT_FALSE(row("2024-03-04"));
  ASSERT_EQ(logs->records().size(), 1U);
  EXPECT_EQ(logs->records()[0].category, LogCategory::Summary);
  EXPECT_EQ(logs->records()[0].level, LogLevel::Error);
  EXPECT_EQ(logs->records()[0].message, "day rollup write failed, day left unfinalized: SqlError");
  EXPECT_EQ(recaps, std::vector<std::string>{"2024-03-04"});  // asked for whatever came of the day
  derived.failRollup = false;
  EXPECT_TRUE(finalizeAll());
  EXPECT_TRUE(row("2024-03-04"));
}

TEST_F(PastDayFinalizationTest, AnEraseBeforeTheWritesLeavesEverythingAsItWas) {
  addBlock(0, 9, 10);
  derived.rollupChanged = true;
  planning.seeds = 1;
  bool erasedOnce = false;
  const auto before = revision();
  // beforeFinalizationWrite runs just before the first write: erase there.
  service = nullptr;
  DaySummaryService::Dependencies deps;
  deps.database = &db.queue();
  deps.derivedDays = &derived;
  deps.planning = &planning;
  deps.clock = &clock;
  deps.calendar = Calendar::utc();
  deps.beforeFinalizationWrite = [&](const std::string&) {
    db.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('youProfileEraseEpoch', '7')");
    erasedOnce = true;
  };
  service = std::make_unique<DaySummaryService>(std::move(deps));
  service->finalizeDay("2024-03-04", [] {});
  EXPECT_TRUE(erasedOnce);
  EXPECT_EQ(revision(), before);
  EXPECT_TRUE(derived.rollupDays.empty());
  EXPECT_FALSE(row("2024-03-04"));
  EXPECT_TRUE(events("2024-03-04").empty());
}

TEST_F(PastDayFinalizationTest, AttainmentSeedsAloneBumpOnlyWhenSeedsWereFinalised) {
  const auto before = revision();
  EXPECT_EQ(service->finalizeAttainmentSeeds("2024-03-04"), 0);
  EXPECT_EQ(revision(), before);
  planning.seeds = 2;
  EXPECT_EQ(service->finalizeAttainmentSeeds("2024-03-04"), 2);
  EXPECT_EQ(revision(), before + 1);
  // A day without blocks only finalises its seeds.
  planning.seedDays.clear();
  service->finalizeDay("2024-03-05", [] {});
  EXPECT_EQ(planning.seedDays, std::vector<std::string>{"2024-03-05"});
  EXPECT_FALSE(row("2024-03-05"));
}

// Craft day outcomes

CraftDayPlanRow outcomePlan(const std::string& day) {
  CraftDayPlanRow plan;
  plan.day = day;
  plan.generationID = 3;
  plan.weekStart = "2024-03-04";
  plan.thresholdMs = 1'800'000;
  return plan;
}

TEST_F(PastDayFinalizationTest, PastPlansAreSettledInOrderAndFailuresStayForLater) {
  planning.plans = {outcomePlan("2024-03-04"), outcomePlan("2024-03-05"), outcomePlan("2024-03-06"),
                    outcomePlan("2024-03-07"), outcomePlan("2024-03-08"), outcomePlan("2024-03-09")};
  planning.realizedByDay = {
      {"2024-03-04", 3'600'000}, {"2024-03-05", 0}, {"2024-03-07", -1}, {"2024-03-08", 5}, {"2024-03-09", 5}};
  planning.failSettleDays = {"2024-03-04"};
  service->recordCraftDayOutcomes(42);
  // 03-04 failed to settle, 03-06's events failed, 03-07 was negative; today
  // and later are left alone.
  EXPECT_EQ(planning.settled, (std::vector<std::pair<std::string, std::int64_t>>{{"2024-03-05", 0}}));
  planning.failPlans = true;
  planning.settled.clear();
  service->recordCraftDayOutcomes(42);
  EXPECT_TRUE(planning.settled.empty());
}

}  // namespace
}  // namespace orlune::testing
