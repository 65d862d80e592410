#include "stores/you_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/serial_executor.h"
#include "profile/source/you_profile_source_snapshot.h"
#include "settings/meta_store.h"
#include "store_test_support.h"

namespace orlune {
namespace {

using testing::StoreTestRig;

constexpr std::int64_t kYouNow = 1772870400000;  // 2026-03-07T08:00Z

// A source snapshot that reads one meta value and the pin count, so commits
// to either table reach the observation.
YouProfileSourceSnapshot youTestSource(Connection& db, const std::string& today) {
  YouProfileSourceSnapshot source;
  source.today = today;
  source.rowCounts.factRows = static_cast<int>(db.queryInt64("SELECT COUNT(*) FROM pins").value_or(0));
  if (auto revision = db.queryText("SELECT value FROM meta WHERE key = 'youTestRevision'")) {
    source.semanticState.schedule.evidenceCompatibleRevision = std::stoll(*revision);
  }
  return source;
}

YouProfileSnapshot youTestPage(const YouProfileSourceSnapshot& source, const Calendar&) {
  YouProfileSnapshot page;
  page.evidenceThroughDay = source.today;
  page.synthesis = "pins: " + std::to_string(source.rowCounts.factRows);
  return page;
}

struct YouStoreFixture {
  StoreTestRig rig;
  std::int64_t now = kYouNow;
  bool failLoads = false;
  int loads = 0;
  std::vector<YouInstrumentationEvent> events;

  std::unique_ptr<YouStore> make(SerialExecutor* background = nullptr, SerialExecutor* readAhead = nullptr) {
    YouStore::Dependencies dependencies{
        .context = rig.context(),
        .now = [this] { return now; },
        .calendar = [] { return Calendar::utc(); },
        .hooks = StoreObservationHooks{[this](StoreQuery query) {
          if (query == StoreQuery::you) ++loads;
        }},
        .instrumentation =
            YouInstrumentationHooks{[this](const YouInstrumentationEvent& e) { events.push_back(e); }},
        .loadSource =
            [this](Connection& db, const std::string& today, std::int64_t, const Calendar&) {
              if (failLoads) throw std::runtime_error("disk I/O error");
              return youTestSource(db, today);
            },
        .makeSnapshot = youTestPage,
        .background = background,
        .readAhead = readAhead,
    };
    return std::make_unique<YouStore>(std::move(dependencies));
  }
  void addPin(const std::string& key) {
    rig.write([&](Connection& c) {
      c.runWith("INSERT INTO pins (kind, payload, created_ts) VALUES ('goal', ?, 1)", key);
    });
  }
};

std::string youSynthesis(const YouStore& store) {
  const YouProfileSnapshot* page = store.loadState().ready();
  return page == nullptr ? "<not ready>" : page->synthesis;
}

TEST(YouStoreTest, TheFirstLoadArrivesAfterTheStartAndOnlyChangedLoadsAreDelivered) {
  YouStoreFixture f;
  auto store = f.make();
  EXPECT_EQ(store->boundaryDay(), "2026-03-07");
  EXPECT_TRUE(store->loadState().isLoading());
  EXPECT_EQ(store->observationGeneration(), 0);

  store->startObservation();
  // The load runs off the caller: the page shows its loading state until
  // the value arrives through the main executor.
  EXPECT_TRUE(store->loadState().isLoading());
  f.rig.deliver();
  EXPECT_EQ(youSynthesis(*store), "pins: 0");
  EXPECT_EQ(store->observationGeneration(), 1);
  ASSERT_TRUE(store->sourceSummary());
  EXPECT_EQ(store->sourceSummary()->today, "2026-03-07");
  EXPECT_EQ(store->sourceSummary()->rowCounts.factRows, 0);
  ASSERT_EQ(f.events.size(), 2u);
  EXPECT_EQ(f.events[0],
            (YouInstrumentationEvent{YouInstrumentationEvent::ObservationStarted{1, std::nullopt}}));
  EXPECT_TRUE(std::holds_alternative<YouInstrumentationEvent::QueryCompleted>(f.events[1].value));

  // A commit that leaves the inputs as they were delivers nothing.
  f.rig.write([](Connection& c) {
    c.execute("INSERT INTO pins (kind, payload, created_ts) VALUES ('goal', 'gone', 1)");
    c.execute("DELETE FROM pins WHERE payload = 'gone'");
  });
  f.rig.deliver();
  EXPECT_EQ(f.events.size(), 2u);

  f.addPin("deep-work");
  f.rig.deliver();
  EXPECT_EQ(youSynthesis(*store), "pins: 1");
  EXPECT_EQ(store->sourceSummary()->rowCounts.factRows, 1);
  EXPECT_EQ(f.events.size(), 3u);
}

// Read ahead of the first visit: the page is there when it opens, and its
// observation follows on from it without loading it again until a commit
// changes what it read; one that came in between loads at once, the page
// read ahead shown meanwhile.
TEST(YouStoreTest, APageReadAheadIsShownAtOnceAndNotLoadedAgainUntilItsInputsChange) {
  YouStoreFixture f;
  auto store = f.make();
  store->prefetch();
  EXPECT_TRUE(store->loadState().isLoading());
  f.rig.deliver();
  EXPECT_EQ(youSynthesis(*store), "pins: 0");
  EXPECT_FALSE(store->isObserving());
  EXPECT_EQ(f.loads, 1);
  store->prefetch();  // ready: nothing more
  f.rig.deliver();
  EXPECT_EQ(f.loads, 1);

  store->startObservation();
  f.rig.deliver();
  EXPECT_EQ(youSynthesis(*store), "pins: 0");
  EXPECT_EQ(f.loads, 1);
  f.addPin("deep-work");
  f.rig.deliver();
  EXPECT_EQ(f.loads, 2);
  EXPECT_EQ(youSynthesis(*store), "pins: 1");

  YouStoreFixture g;
  auto other = g.make();
  other->prefetch();
  g.rig.deliver();
  g.addPin("deep-work");  // after the read ahead, before the visit
  other->startObservation();
  // The page read ahead stays shown, not the loading state, until the new
  // load arrives.
  EXPECT_FALSE(other->loadState().isLoading());
  EXPECT_EQ(youSynthesis(*other), "pins: 0");
  g.rig.deliver();
  EXPECT_EQ(g.loads, 2);
  EXPECT_EQ(youSynthesis(*other), "pins: 1");
}

TEST(YouStoreTest, ARestartDropsTheOldGenerationAndReportsThePreviousRevision) {
  YouStoreFixture f;
  f.rig.write(
      [](Connection& c) { c.execute("INSERT INTO meta (key, value) VALUES ('youTestRevision', '5')"); });
  auto store = f.make();
  store->startObservation();
  f.rig.deliver();
  std::vector<YouStore::Field> changes;
  store->addObserver([&](YouStore::Field field) { changes.push_back(field); });

  f.addPin("a");  // queued for generation 1
  store->startObservation();
  EXPECT_EQ(store->observationGeneration(), 2);
  EXPECT_EQ(f.events[2], (YouInstrumentationEvent{YouInstrumentationEvent::ObservationStarted{2, 5}}));
  const std::size_t before = f.events.size();
  f.rig.deliver();  // generation 1's value arrives late and is dropped; generation 2's first is taken
  ASSERT_EQ(f.events.size(), before + 1);
  const auto* completed = std::get_if<YouInstrumentationEvent::QueryCompleted>(&f.events.back().value);
  ASSERT_NE(completed, nullptr);
  EXPECT_EQ(completed->generation, 2);
  EXPECT_EQ(youSynthesis(*store), "pins: 1");
  EXPECT_NE(std::find(changes.begin(), changes.end(), YouStore::Field::observationGeneration), changes.end());
}

TEST(YouStoreTest, AValueForAnotherDayIsIgnoredUntilTheObservationRestarts) {
  YouStoreFixture f;
  auto store = f.make();
  store->startObservation();
  f.rig.deliver();
  f.now += 86'400'000;
  store->setBoundaryDay(store->todayDayKey());
  EXPECT_EQ(store->boundaryDay(), "2026-03-08");
  f.addPin("a");
  f.rig.deliver();
  EXPECT_EQ(store->sourceSummary()->today, "2026-03-07");  // the old day's load was not taken
  store->startObservation();
  f.rig.deliver();
  EXPECT_EQ(store->sourceSummary()->today, "2026-03-08");
  EXPECT_EQ(store->loadState().ready()->evidenceThroughDay, "2026-03-08");
}

TEST(YouStoreTest, AFailedLoadShowsTheFailureIsLoggedAndATryAfterABackOffRecovers) {
  YouStoreFixture f;
  f.failLoads = true;
  auto store = f.make();
  store->startObservation();
  f.rig.deliver();
  EXPECT_EQ(store->loadState(), (YouLoadState{YouLoadState::InitialFailure{YouFailureCategory::database}}));
  EXPECT_FALSE(store->sourceSummary());
  EXPECT_EQ(f.events.back(),
            (YouInstrumentationEvent{YouInstrumentationEvent::QueryFailed{1, YouFailureCategory::database}}));
  EXPECT_FALSE(f.rig.log->records().empty());

  f.failLoads = false;
  EXPECT_EQ(f.rig.retryTimer.fire(), 1u);
  f.rig.deliver();
  EXPECT_EQ(youSynthesis(*store), "pins: 0");

  // A later failure, and a try that reads the very profile shown before it.
  f.failLoads = true;
  f.rig.write([](Connection& c) { c.run("INSERT INTO meta (key, value) VALUES ('unrelated', 'x')"); });
  f.rig.deliver();
  EXPECT_EQ(youSynthesis(*store), "<not ready>");
  f.failLoads = false;
  EXPECT_EQ(f.rig.retryTimer.fire(), 1u);
  f.rig.deliver();
  EXPECT_EQ(youSynthesis(*store), "pins: 0");

  EXPECT_EQ(youFailureCategoryFromText("database"), YouFailureCategory::database);
  EXPECT_EQ(youFailureCategoryFromText("Database"), std::nullopt);
}

TEST(YouStoreTest, WithABackgroundExecutorThePageLoadsOffTheMainThread) {
  YouStoreFixture f;
  SerialExecutor background("you-test");
  auto store = f.make(&background);
  store->startObservation();
  EXPECT_TRUE(store->loadState().isLoading());
  background.submit([] {}).wait();
  f.rig.deliver();
  EXPECT_EQ(youSynthesis(*store), "pins: 0");

  store->recordEngagement(YouEngagementEvent{YouEngagementEvent::PageViewed{2, 1}});
  store->recordEngagement(YouEngagementEvent{YouEngagementEvent::EvidenceViewed{
      YouClaimScope::bullet, YouProfileSectionID::focus, YouProfileClaimTier::record}});
  background.submit([] {}).wait();
  EXPECT_EQ(f.rig.database.queue().read([](Connection& c) {
    return c.queryText("SELECT day || ' ' || kind FROM you_engagement_events");
  }),
            std::optional<std::string>("2026-03-07 page_viewed"));
  store->stopObservation();
  EXPECT_FALSE(store->isObserving());
}

// Given a thread of its own, the page read ahead runs there, after what
// that thread holds (the app's other reads ahead), not on the page's
// background thread: their passing memory never adds up.
TEST(YouStoreTest, APageReadAheadWaitsBehindTheReadsAheadOnTheThreadGivenForThem) {
  YouStoreFixture f;
  SerialExecutor background("you-test");
  SerialExecutor readsAhead("reads-ahead-test");
  auto store = f.make(&background, &readsAhead);
  std::promise<void> otherReadDone;
  readsAhead.post([done = otherReadDone.get_future().share()] { done.wait(); });
  store->prefetch();
  background.submit([] {}).wait();
  f.rig.deliver();
  EXPECT_EQ(f.loads, 0);
  EXPECT_TRUE(store->loadState().isLoading());

  otherReadDone.set_value();
  readsAhead.submit([] {}).wait();
  f.rig.deliver();
  EXPECT_EQ(f.loads, 1);
  EXPECT_EQ(youSynthesis(*store), "pins: 0");
  store->startObservation();
  f.rig.deliver();
  EXPECT_EQ(f.loads, 1);
}

// Leaving the page ends a load under way: at a long history one takes many
// seconds of a core, and nothing would show it. Ended so, it is no failure
// (nothing logged, no retry), and the recorder's writes load nothing more.
TEST(YouStoreTest, LeavingThePageEndsItsLoadUnderWayAndRecordingLoadsNothingAfter) {
  YouStoreFixture f;
  SerialExecutor fetches{"you fetches"};
  ValueObservationContext context = f.rig.context();
  context.fetchExecutor = &fetches;
  constexpr int kQueriesOfALoad = 3000;
  std::atomic<int> queries{0};
  std::promise<void> started;
  auto store = std::make_unique<YouStore>(YouStore::Dependencies{
      .context = context,
      .now = [&f] { return f.now; },
      .calendar = [] { return Calendar::utc(); },
      .hooks = StoreObservationHooks{[&f](StoreQuery query) {
        if (query == StoreQuery::you) ++f.loads;
      }},
      .instrumentation = {},
      // A long load: many reads, each a few thousand steps of work.
      .loadSource =
          [&](Connection& db, const std::string& today, std::int64_t, const Calendar&) {
            started.set_value();
            for (int i = 0; i < kQueriesOfALoad; ++i) {
              db.queryInt64(
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                  "SELECT COUNT(*) FROM n");
              ++queries;
              std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            return youTestSource(db, today);
          },
      .makeSnapshot = youTestPage,
      .background = nullptr,
  });
  store->startObservation();
  started.get_future().wait();
  store->stopObservation();
  fetches.submit([] {}).wait();
  EXPECT_LT(queries.load(), kQueriesOfALoad);
  f.rig.deliver();
  EXPECT_TRUE(store->loadState().isLoading());
  EXPECT_TRUE(f.rig.retryTimer.pending.empty());
  EXPECT_TRUE(f.rig.log->records().empty());

  // What recording writes while the page is away: the heartbeat, a block,
  // its thing renamed.
  MetaStore(f.rig.database.queue()).write(MetaKey::captureHeartbeat, "1772870400000");
  f.rig.write([](Connection& c) {
    c.execute("INSERT INTO things (identity_key, label, kind) VALUES ('doc:a', 'A', 'document')");
    c.runWith(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
        "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', '2026-03-07')",
        kYouNow - 60'000, kYouNow);
    c.execute("UPDATE things SET label = 'A (edited)' WHERE identity_key = 'doc:a'");
  });
  f.addPin("deep-work");
  fetches.submit([] {}).wait();
  f.rig.deliver();
  EXPECT_EQ(f.loads, 1);
  store.reset();
  fetches.shutdown();
}

// The store over the real source load on a real database: the load passes
// through the recorded blocks and day events, the streams and the civil
// time eras, yet only commits to the page's own thirteen tables load it
// again, so recording does not reload the profile.
TEST(YouStoreTest, OnlyRealChangesOfThePagesThirteenTablesLoadThePageAgain) {
  YouStoreFixture f;
  YouProfileSourceDependencies dependencies;
  std::set<std::string> tablesTheLoadReads;
  auto store = std::make_unique<YouStore>(YouStore::Dependencies{
      .context = f.rig.context(),
      .now = [&f] { return f.now; },
      .calendar = [] { return Calendar::utc(); },
      .hooks = StoreObservationHooks{[&f](StoreQuery query) {
        if (query == StoreQuery::you) ++f.loads;
      }},
      .instrumentation = {},
      .loadSource =
          [&](Connection& db, const std::string& today, std::int64_t nowMs, const Calendar& calendar) {
            YouProfileSourceSnapshot source;
            tablesTheLoadReads = db.tablesReadBy([&] {
              source = YouProfileSourceSnapshot::load(
                  today, nowMs, YouProfileNamedEvidenceCalendar{calendar, {}}, db, dependencies);
            });
            return source;
          },
      .makeSnapshot = youTestPage,
      .background = nullptr,
  });
  store->startObservation();
  f.rig.deliver();
  ASSERT_EQ(f.loads, 1);
  for (const char* passedThrough : {"blocks", "day_events", "streams", "civil_time_eras"})
    EXPECT_TRUE(tablesTheLoadReads.contains(passedThrough)) << passedThrough;

  // A recorded block, and writes to the other tables the load reads.
  f.rig.write([](Connection& c) {
    c.runWith(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
        "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', '2026-03-07')",
        kYouNow - 60'000, kYouNow);
  });
  for (const char* other : {"day_events", "streams", "civil_time_eras", "things", "blocks"})
    f.rig.write([&](Connection& c) { c.execute(std::string("DELETE FROM ") + other + " WHERE 0"); });
  f.rig.deliver();
  EXPECT_EQ(f.loads, 1);

  // A write that changes no row of the thirteen loads nothing; a real
  // change of one loads the page again.
  const std::vector<std::string> thirteen = {"meta",
                                             "you_profile_day_facts",
                                             "day_rollups",
                                             "pins",
                                             "hold_attainment",
                                             "people",
                                             "you_profile_attribution_days",
                                             "you_profile_attributions",
                                             "you_profile_claim_history",
                                             "you_profile_chapter_facts",
                                             "meeting_spans",
                                             "events",
                                             "calendar_snapshot_generations"};
  for (const std::string& table : thirteen) {
    f.rig.write([&](Connection& c) { c.execute("DELETE FROM " + table + " WHERE 0"); });
    f.rig.deliver();
    EXPECT_EQ(f.loads, 1) << table;
  }
  f.addPin("deep-work");
  f.rig.deliver();
  EXPECT_EQ(f.loads, 2);
  f.rig.write(
      [](Connection& c) { c.execute("INSERT INTO meta (key, value) VALUES ('youTestRevision', '7')"); });
  f.rig.deliver();
  EXPECT_EQ(f.loads, 3);
  EXPECT_TRUE(store->loadState().ready());
}

}  // namespace
}  // namespace orlune
