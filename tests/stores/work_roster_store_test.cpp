#include "stores/work_roster_store.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "store_test_support.h"

namespace orlune {
namespace {

using testing::StoreTestRig;

constexpr std::int64_t kRosterNow = 1709650800000;  // 2024-03-05T15:00Z
constexpr std::int64_t kRosterDayMs = 86'400'000;
constexpr std::int64_t kRosterMarch5 = 1709596800000;  // 2024-03-05T00:00Z

// Tasks handed to the background, run when the test says.
struct RosterBackground {
  std::deque<std::function<void()>> tasks;
  WorkRosterStore::Background runner() {
    return [this](std::function<void()> task) { tasks.push_back(std::move(task)); };
  }
  std::size_t runAll() {
    std::size_t ran = 0;
    while (!tasks.empty()) {
      auto task = std::move(tasks.front());
      tasks.pop_front();
      task();
      ++ran;
    }
    return ran;
  }
};

struct RosterQueryLog {
  std::mutex mutex;
  std::vector<StoreQuery> queries;
  StoreObservationHooks hooks() {
    return StoreObservationHooks{[this](StoreQuery query) {
      std::lock_guard lock(mutex);
      queries.push_back(query);
    }};
  }
  int count(StoreQuery query) {
    std::lock_guard lock(mutex);
    return static_cast<int>(std::count(queries.begin(), queries.end(), query));
  }
};

void insertRosterBlock(Connection& c, std::int64_t start, std::int64_t end, const std::string& day,
                       std::int64_t thing) {
  c.runWith(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, thing_id) "
      "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', ?, ?)",
      start, end, day, thing);
}

// Stream A (7) owns thing 70: one block on the end day and one long before
// the two weeks; stream B (8) owns thing 80, worked on inside the period.
void seedRoster(StoreTestRig& rig) {
  rig.write([](Connection& c) {
    c.run(
        "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (7, 'repo:a', 'A', "
        "0, 0)");
    c.run(
        "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (8, 'repo:b', 'B', "
        "0, 0)");
    c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (70, 'file:a', 'a', 'file')");
    c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (80, 'file:b', 'b', 'file')");
    c.run(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (7, 70, "
        "'anchor', 0)");
    c.run(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (8, 80, "
        "'anchor', 0)");
    insertRosterBlock(c, kRosterMarch5 + 1000, kRosterMarch5 + 601'000, "2024-03-05", 70);
    insertRosterBlock(c, kRosterMarch5 - 33 * kRosterDayMs, kRosterMarch5 - 33 * kRosterDayMs + 60'000,
                      "2024-02-01", 70);
    insertRosterBlock(c, kRosterMarch5 - kRosterDayMs, kRosterMarch5 - kRosterDayMs + 120'000, "2024-03-04",
                      80);
  });
}

struct RosterRig {
  StoreTestRig rig;
  RosterBackground background;
  RosterQueryLog log;
  std::map<WorkRosterStore::Field, int> announced;
  std::function<WorkRosterHistory(const WorkRosterHistoryKey&, Connection&)> fetchHistory;
  // Where snapshots are put together (empty: at once).
  WorkRosterStore::Background compose;
  std::unique_ptr<WorkRosterStore> store;

  RosterRig() { seedRoster(rig); }

  void make() {
    WorkRosterStore::Dependencies dependencies{rig.context(),
                                               [] { return Calendar::utc(); },
                                               [] { return kRosterNow; },
                                               log.hooks(),
                                               fetchHistory,
                                               background.runner()};
    dependencies.compose = compose;
    store = std::make_unique<WorkRosterStore>(std::move(dependencies));
    store->addObserver([this](WorkRosterStore::Field field) { ++announced[field]; });
  }
  // Delivers what waits for the main thread, runs the background reads and
  // delivers their outcomes.
  void settle() {
    rig.deliver();
    while (background.runAll() > 0) rig.deliver();
  }
  const StreamCardFacts* facts(std::int64_t stream) const {
    const auto found = store->snapshot().facts.find(stream);
    return found == store->snapshot().facts.end() ? nullptr : &found->second;
  }
};

TEST(WorkRosterStore, FirstObservationReadsThePeriodOffTheCallerAndThenTheWholeHistoryOnce) {
  RosterRig r;
  r.make();
  EXPECT_EQ(r.store->period(), StreamRosterPeriod::twoWeeks);
  EXPECT_EQ(r.store->endDay(), "2024-03-05");
  EXPECT_TRUE(r.store->includesInsights());

  r.store->observe();
  EXPECT_TRUE(r.store->isObserving());
  EXPECT_FALSE(r.store->hasLoaded());  // the value waits for the main thread
  EXPECT_EQ(r.store->snapshot(), WorkRosterSnapshot::empty());

  r.rig.deliver();
  EXPECT_TRUE(r.store->hasLoaded());
  ASSERT_NE(r.facts(7), nullptr);
  EXPECT_EQ(r.facts(7)->totalMs, 600'000);
  EXPECT_EQ(r.facts(7)->firstDay, std::nullopt);  // waits for the whole history
  EXPECT_TRUE(r.store->isHistoryReadInFlight());
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 0);

  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRoster), 1);
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 1);
  EXPECT_FALSE(r.store->isHistoryReadInFlight());
  ASSERT_TRUE(r.store->history());
  EXPECT_EQ(r.store->history()->key.startDay, "2024-02-21");
  EXPECT_EQ(r.store->history()->key.olderBlockCount, 1);
  EXPECT_EQ(r.store->history()->key.earliestOlderDay, "2024-02-01");
  EXPECT_EQ(r.facts(7)->firstDay, "2024-02-01");
  EXPECT_EQ(r.facts(7)->allObservationDays, (std::vector<std::string>{"2024-02-01", "2024-03-05"}));
  EXPECT_NE(r.store->snapshot().globalMetrics, WorkGlobalMetrics());
}

TEST(WorkRosterStore, SameTargetsStartNothingAndOtherTargetsRestartFromTheEmptySnapshot) {
  RosterRig r;
  r.make();
  r.store->observe();
  r.settle();
  r.announced.clear();
  r.store->observe();
  r.store->observe(StreamRosterPeriod::twoWeeks, std::string("2024-03-05"), true);
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRoster), 1);
  EXPECT_TRUE(r.announced.empty());

  r.store->observe(std::nullopt, std::string("2024-03-04"));
  EXPECT_EQ(r.store->snapshot(), WorkRosterSnapshot::empty());
  EXPECT_FALSE(r.store->hasLoaded());
  EXPECT_EQ(r.announced[WorkRosterStore::Field::endDay], 1);
  EXPECT_EQ(r.announced[WorkRosterStore::Field::hasLoaded], 1);
  EXPECT_EQ(r.announced[WorkRosterStore::Field::period], 0);
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRoster), 2);
  EXPECT_TRUE(r.store->hasLoaded());
}

TEST(WorkRosterStore, BlocksInsideThePeriodRereadOnlyThePeriodAndAPurgeBeforeItRereadsTheHistory) {
  RosterRig r;
  r.make();
  r.store->observe();
  r.settle();
  r.announced.clear();

  r.rig.write([](Connection& c) {
    insertRosterBlock(c, kRosterMarch5 + 700'000, kRosterMarch5 + 760'000, "2024-03-05", 70);
  });
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRoster), 2);
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 1);
  EXPECT_EQ(r.facts(7)->totalMs, 660'000);
  EXPECT_EQ(r.announced[WorkRosterStore::Field::snapshot], 1);

  // A commit the period read passes through but that changes nothing shown.
  r.rig.write([](Connection& c) { c.run("INSERT INTO meta (key, value) VALUES ('unrelated', 'x')"); });
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRoster), 3);
  EXPECT_EQ(r.announced[WorkRosterStore::Field::snapshot], 1);

  r.rig.write([](Connection& c) { c.run("DELETE FROM blocks WHERE day < '2024-02-21'"); });
  r.rig.deliver();
  EXPECT_TRUE(r.store->isHistoryReadInFlight());
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 2);
  EXPECT_EQ(r.store->history()->key.olderBlockCount, 0);
  EXPECT_EQ(r.store->history()->key.earliestOlderDay, std::nullopt);
  EXPECT_EQ(r.facts(7)->firstDay, "2024-03-05");
}

// Tables the period read reads beside the period's rows, on connections of
// its own: a commit to each still reads the period again.
TEST(WorkRosterStore, CommitsToTablesReadBesideTheRowsRereadThePeriod) {
  RosterRig r;
  r.make();
  r.store->observe();
  r.settle();
  int reads = r.log.count(StoreQuery::workRoster);
  for (const char* write : {
           "UPDATE streams SET name = 'A2' WHERE id = 7",
           "UPDATE stream_membership SET last_supported_ts = 1 WHERE thing_id = 70",
           "INSERT INTO stream_edits (stream_id, anchor_key, kind, created_ts) VALUES (7, 'repo:a', "
           "'rename', 1)",
           "UPDATE things SET label = 'a2' WHERE id = 70",
           "INSERT INTO day_events (day, kind, start_ts, end_ts) VALUES ('2024-01-01', 'break', 0, 1)",
           "INSERT INTO civil_time_eras (zone_id, from_ts, assumed) VALUES ('UTC', 1, 0)",
       }) {
    r.rig.write([&](Connection& c) { c.run(write); });
    r.settle();
    EXPECT_EQ(r.log.count(StoreQuery::workRoster), ++reads) << write;
  }
  // A write that changes no row reads nothing again.
  r.rig.write([&](Connection& c) { c.run("DELETE FROM day_rollups WHERE 0"); });
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRoster), reads);
  EXPECT_EQ(r.store->snapshot().everyStream.at("repo:a").name, "A2");
}

// With no Work page on screen the roster follows nothing; shown again on
// the same targets it catches up and keeps its snapshot meanwhile.
TEST(WorkRosterStore, AStoppedRosterReadsNothingAndCatchesUpOnItsTargetsKeepingItsSnapshot) {
  RosterRig r;
  r.make();
  r.store->observe();
  r.settle();
  ASSERT_TRUE(r.store->hasLoaded());
  const int reads = r.log.count(StoreQuery::workRoster);
  r.store->stopObserving();
  EXPECT_FALSE(r.store->isObserving());
  r.rig.write([&](Connection& c) { c.run("UPDATE streams SET name = 'A3' WHERE id = 7"); });
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRoster), reads);
  EXPECT_NE(r.store->snapshot().everyStream.at("repo:a").name, "A3");

  r.store->observe();
  EXPECT_TRUE(r.store->hasLoaded());
  EXPECT_FALSE(r.store->snapshot().everyStream.empty());
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRoster), reads + 1);
  EXPECT_EQ(r.store->snapshot().everyStream.at("repo:a").name, "A3");
}

// Read ahead while no page shows the roster, the whole history is held when
// the Streams page first observes: its first value has the streams' first
// days and nothing waits for a pass over the older blocks.
TEST(WorkRosterStore, ReadingAheadLeavesTheFirstObservationNothingToWaitFor) {
  RosterRig r;
  r.make();
  r.store->readAhead("2024-03-05");
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistoryKey), 0);  // off the caller
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistoryKey), 1);
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 1);
  EXPECT_EQ(r.log.count(StoreQuery::workRoster), 0);
  ASSERT_TRUE(r.store->history());
  EXPECT_EQ(r.store->history()->key.startDay, "2024-02-21");
  EXPECT_EQ(r.store->history()->key.olderBlockCount, 1);
  EXPECT_EQ(r.store->history()->key.earliestOlderDay, "2024-02-01");
  // Nothing is published before a page asks.
  EXPECT_FALSE(r.store->hasLoaded());
  EXPECT_EQ(r.store->snapshot(), WorkRosterSnapshot::empty());
  EXPECT_EQ(r.announced[WorkRosterStore::Field::snapshot], 0);

  r.store->observe(std::nullopt, std::string("2024-03-05"), false);
  r.rig.deliver();
  EXPECT_TRUE(r.store->hasLoaded());
  EXPECT_FALSE(r.store->isHistoryReadInFlight());
  ASSERT_NE(r.facts(7), nullptr);
  EXPECT_EQ(r.facts(7)->firstDay, "2024-02-01");
  EXPECT_EQ(r.facts(7)->allObservationDays, (std::vector<std::string>{"2024-02-01", "2024-03-05"}));
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 1);
}

// Read ahead with the history, the Streams page's first value is held: the
// page's first observation shows it at once and reads it again only once a
// commit changes what it read.
TEST(WorkRosterStore, TheStreamsPagesValueReadAheadIsShownAtOnceAndFollowedWithoutAReadOfItsOwn) {
  RosterRig r;
  r.make();
  r.store->readAhead("2024-03-05");
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRosterReadAhead), 1);
  EXPECT_FALSE(r.store->hasLoaded());

  r.store->observe(std::nullopt, std::string("2024-03-05"), false);
  EXPECT_TRUE(r.store->hasLoaded());
  EXPECT_FALSE(r.store->includesInsights());
  ASSERT_NE(r.facts(7), nullptr);
  EXPECT_EQ(r.facts(7)->totalMs, 600'000);
  EXPECT_EQ(r.facts(7)->firstDay, "2024-02-01");
  EXPECT_EQ(r.facts(7)->allObservationDays, (std::vector<std::string>{"2024-02-01", "2024-03-05"}));
  EXPECT_FALSE(r.store->searchTexts()->streams.empty());
  EXPECT_EQ(r.announced[WorkRosterStore::Field::snapshot], 1);
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRoster), 0);
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 1);

  r.rig.write([](Connection& c) {
    insertRosterBlock(c, kRosterMarch5 + 700'000, kRosterMarch5 + 760'000, "2024-03-05", 70);
  });
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRoster), 1);
  EXPECT_EQ(r.facts(7)->totalMs, 660'000);
}

TEST(WorkRosterStore, AValueReadAheadIsReadAgainAfterACommitAndGoesForOtherTargets) {
  {
    // A block recorded after the read ahead: shown at once, then read again.
    RosterRig r;
    r.make();
    r.store->readAhead("2024-03-05");
    r.settle();
    r.rig.write([](Connection& c) {
      insertRosterBlock(c, kRosterMarch5 + 700'000, kRosterMarch5 + 760'000, "2024-03-05", 70);
    });
    r.settle();
    r.store->observe(std::nullopt, std::string("2024-03-05"), false);
    EXPECT_TRUE(r.store->hasLoaded());
    ASSERT_NE(r.facts(7), nullptr);
    EXPECT_EQ(r.facts(7)->totalMs, 600'000);
    r.settle();
    EXPECT_EQ(r.log.count(StoreQuery::workRoster), 1);
    EXPECT_EQ(r.facts(7)->totalMs, 660'000);
  }
  for (const bool insights : {true, false}) {
    // Other targets (the Insights figures, another day) start from the
    // empty snapshot, and the value read ahead is gone for good.
    RosterRig r;
    r.make();
    r.store->readAhead("2024-03-05");
    r.settle();
    r.store->observe(std::nullopt, std::string(insights ? "2024-03-05" : "2024-03-04"), insights);
    EXPECT_FALSE(r.store->hasLoaded()) << insights;
    EXPECT_EQ(r.store->snapshot(), WorkRosterSnapshot::empty());
    r.settle();
    EXPECT_EQ(r.log.count(StoreQuery::workRoster), 1);
    r.store->stopObserving();
    r.store->observe(std::nullopt, std::string("2024-03-05"), false);
    EXPECT_FALSE(r.store->hasLoaded()) << insights;
    r.settle();
    EXPECT_EQ(r.log.count(StoreQuery::workRoster), 2);
    ASSERT_NE(r.facts(7), nullptr);
    EXPECT_EQ(r.facts(7)->totalMs, 600'000);
  }
}

TEST(WorkRosterStore, AReadAheadInFlightIsSharedAndNothingIsReadAheadWhileObservingHeldOrForAllTime) {
  RosterRig r;
  r.make();
  r.store->readAhead("2024-03-05");
  ASSERT_EQ(r.background.runAll(), 1u);  // the key
  r.rig.deliver();
  ASSERT_TRUE(r.store->isHistoryReadInFlight());
  // A page observing before the read lands waits for that read, not a second.
  r.store->observe(std::nullopt, std::string("2024-03-05"), false);
  r.rig.deliver();
  EXPECT_TRUE(r.store->hasLoaded());
  EXPECT_EQ(r.background.tasks.size(), 1u);
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 1);
  ASSERT_NE(r.facts(7), nullptr);
  EXPECT_EQ(r.facts(7)->firstDay, "2024-02-01");

  // While observing nothing is read ahead.
  r.store->readAhead("2024-03-06");
  EXPECT_TRUE(r.background.tasks.empty());
  r.store->stopObserving();
  // The history held is not read again; the next day's is.
  r.store->readAhead("2024-03-05");
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistoryKey), 2);
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 1);
  r.store->readAhead("2024-03-06");
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 2);
  ASSERT_TRUE(r.store->history());
  EXPECT_EQ(r.store->history()->key.startDay, "2024-02-22");

  // All time has no whole-history read.
  r.store->setPeriod(StreamRosterPeriod::all);
  r.store->readAhead("2024-03-07");
  EXPECT_TRUE(r.background.tasks.empty());
}

TEST(WorkRosterStore, AWholeHistoryReadNoLongerInFlightChangesNothing) {
  RosterRig r;
  r.make();
  r.store->observe();
  r.rig.deliver();  // the read for the two weeks ending on the 5th waits in the background
  ASSERT_EQ(r.background.tasks.size(), 1u);
  r.store->observe(std::nullopt, std::string("2024-03-04"));
  r.rig.deliver();  // a new key: the first read is cancelled, a second waits
  ASSERT_EQ(r.background.tasks.size(), 2u);

  // The old read runs anyway (it may have begun), then the new one.
  auto stale = std::move(r.background.tasks.front());
  r.background.tasks.pop_front();
  stale();
  r.rig.deliver();
  EXPECT_FALSE(r.store->history());
  EXPECT_TRUE(r.store->isHistoryReadInFlight());
  r.settle();
  ASSERT_TRUE(r.store->history());
  EXPECT_EQ(r.store->history()->key.startDay, "2024-02-20");
}

TEST(WorkRosterStore, KeptDaysBridgeTheWaitForANewWholeHistory) {
  RosterRig r;
  r.make();
  r.store->observe();
  r.settle();
  // One day later the key differs, and the days kept from the last complete
  // snapshot still reach back before the new period.
  r.store->observe(std::nullopt, std::string("2024-03-06"));
  r.rig.deliver();
  ASSERT_TRUE(r.store->isHistoryReadInFlight());
  ASSERT_NE(r.facts(7), nullptr);
  EXPECT_EQ(r.facts(7)->firstDay, "2024-02-01");
}

TEST(WorkRosterStore, AFailedWholeHistoryIsNotReadForEachPeriodValueButTriedAgainAfterABackOff) {
  RosterRig r;
  int failures = 1;
  r.fetchHistory = [&failures](const WorkRosterHistoryKey& key, Connection& db) {
    if (failures > 0) {
      --failures;
      throw std::runtime_error("disk I/O error");
    }
    return WorkRosterStore::readWholeHistory(key, db, Calendar::utc());
  };
  r.make();
  r.store->observe();
  r.settle();
  EXPECT_FALSE(r.store->history());
  EXPECT_EQ(r.facts(7)->firstDay, std::nullopt);
  ASSERT_EQ(r.rig.retryTimer.delays.size(), 1u);
  EXPECT_EQ(r.rig.retryTimer.delays[0], std::chrono::milliseconds(1000));

  // The same key from a new period value reads nothing.
  r.rig.write([](Connection& c) {
    insertRosterBlock(c, kRosterMarch5 + 700'000, kRosterMarch5 + 760'000, "2024-03-05", 70);
  });
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 1);
  EXPECT_FALSE(r.store->isHistoryReadInFlight());

  r.rig.retryTimer.fire();
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 2);
  ASSERT_TRUE(r.store->history());
  EXPECT_EQ(r.facts(7)->firstDay, "2024-02-01");
}

TEST(WorkRosterStore, RepeatedFailuresWaitLongerAndARetryForAnOldKeyReadsNothing) {
  RosterRig r;
  r.fetchHistory = [](const WorkRosterHistoryKey&, Connection&) -> WorkRosterHistory {
    throw std::runtime_error("disk I/O error");
  };
  r.make();
  r.store->observe();
  r.settle();
  r.rig.retryTimer.fire();
  r.settle();
  ASSERT_EQ(r.rig.retryTimer.delays.size(), 2u);
  EXPECT_EQ(r.rig.retryTimer.delays[1], std::chrono::milliseconds(2000));
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 2);

  // The period moves on: its key is read at once, the waiting retry of the
  // old key reads nothing.
  r.store->observe(StreamRosterPeriod::month);
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 3);
  r.rig.retryTimer.pending.erase(r.rig.retryTimer.pending.begin() + 1, r.rig.retryTimer.pending.end());
  r.rig.retryTimer.fire();
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 3);
}

TEST(WorkRosterStore, AllTimeHasNoWholeHistoryReadAndWithoutInsightsNoFigures) {
  RosterRig r;
  r.make();
  r.store->observe(StreamRosterPeriod::all, std::nullopt, false);
  r.settle();
  EXPECT_EQ(r.log.count(StoreQuery::workRosterHistory), 0);
  EXPECT_FALSE(r.store->isHistoryReadInFlight());
  EXPECT_EQ(r.facts(7)->firstDay, "2024-02-01");
  EXPECT_EQ(r.store->snapshot().globalMetrics, WorkGlobalMetrics());
  EXPECT_EQ(r.store->snapshot().periodComparison, WorkPeriodComparison());
}

TEST(WorkRosterStore, AFailedPeriodReadSetsLoadFailedUntilTheNextValue) {
  RosterRig r;
  r.make();
  r.rig.write([](Connection& c) { c.run("ALTER TABLE day_rollups RENAME TO day_rollups_away"); });
  r.store->observe();
  r.settle();
  EXPECT_TRUE(r.store->loadFailed());
  EXPECT_FALSE(r.store->hasLoaded());
  r.rig.write([](Connection& c) { c.run("ALTER TABLE day_rollups_away RENAME TO day_rollups"); });
  r.rig.retryTimer.fire();
  r.settle();
  EXPECT_FALSE(r.store->loadFailed());
  EXPECT_TRUE(r.store->hasLoaded());
}

TEST(WorkRosterStore, MembersAreReadOffTheCallerAndAFailureIsNeverKept) {
  RosterRig r;
  r.make();
  r.store->observe();
  r.settle();
  struct Answer {
    std::vector<StreamMember> members;
    bool failed = false;
  };
  std::vector<Answer> answers;
  auto ask = [&](std::int64_t stream) {
    r.store->members(stream, [&](const std::vector<StreamMember>& members, bool failed) {
      answers.push_back({members, failed});
    });
  };

  r.rig.write([](Connection& c) { c.run("ALTER TABLE stream_membership RENAME TO membership_away"); });
  r.rig.deliver();
  ask(7);
  EXPECT_TRUE(answers.empty());  // read in the background
  r.settle();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].failed);
  EXPECT_TRUE(answers[0].members.empty());

  r.rig.write([](Connection& c) { c.run("ALTER TABLE membership_away RENAME TO stream_membership"); });
  r.settle();
  ask(7);
  r.settle();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[1].failed);
  ASSERT_EQ(answers[1].members.size(), 1u);
  EXPECT_EQ(answers[1].members[0].id, 70);

  // Kept until the next period value: answered at once, reading nothing.
  ask(7);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_TRUE(r.background.tasks.empty());
  ask(99);
  r.settle();
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_TRUE(answers[3].members.empty());
  EXPECT_FALSE(answers[3].failed);
  ask(99);
  EXPECT_EQ(answers.size(), 5u);

  r.rig.write([](Connection& c) {
    insertRosterBlock(c, kRosterMarch5 + 700'000, kRosterMarch5 + 760'000, "2024-03-05", 70);
  });
  r.settle();
  ask(99);
  EXPECT_EQ(answers.size(), 5u);  // read again
  r.settle();
  EXPECT_EQ(answers.size(), 6u);
}

TEST(WorkRosterStore, NothingArrivesAfterTheStoreIsGone) {
  RosterRig r;
  r.make();
  r.store->observe();
  r.rig.deliver();
  ASSERT_EQ(r.background.tasks.size(), 1u);
  r.store.reset();
  r.settle();
  SUCCEED();
}

TEST(WorkRosterStore, SnapshotsArePutTogetherOffTheMainThreadAndLandWithTheirSearchTextsWhileCurrent) {
  RosterRig r;
  RosterBackground compose;
  r.compose = compose.runner();
  r.make();
  r.store->observe();
  r.rig.deliver();
  // The period's value is in; its snapshot waits to be put together.
  ASSERT_EQ(compose.tasks.size(), 1u);
  EXPECT_FALSE(r.store->hasLoaded());
  EXPECT_EQ(r.store->snapshot(), WorkRosterSnapshot::empty());
  compose.runAll();
  EXPECT_FALSE(r.store->hasLoaded());  // lands on the main thread
  r.rig.deliver();
  EXPECT_TRUE(r.store->hasLoaded());
  ASSERT_NE(r.facts(7), nullptr);
  EXPECT_EQ(r.store->sharedSnapshot().get(), &r.store->snapshot());
  ASSERT_NE(r.store->searchTexts(), nullptr);
  EXPECT_EQ(*r.store->searchTexts(), WorkRosterSearchTexts::of(r.store->snapshot()));
  EXPECT_EQ(r.store->searchTexts()->streams.size(), 2u);

  // The whole history's read comes back and its snapshot is put together;
  // a new period asked for meanwhile keeps it from landing.
  while (r.background.runAll() > 0) r.rig.deliver();
  ASSERT_EQ(compose.tasks.size(), 1u);
  r.store->observe(StreamRosterPeriod::month);
  compose.runAll();
  r.rig.deliver();
  EXPECT_FALSE(r.store->hasLoaded());
  EXPECT_EQ(r.store->snapshot(), WorkRosterSnapshot::empty());
  EXPECT_TRUE(r.store->searchTexts()->streams.empty());
  // The new period's snapshot lands once put together.
  compose.runAll();
  r.rig.deliver();
  EXPECT_TRUE(r.store->hasLoaded());
  EXPECT_EQ(r.store->period(), StreamRosterPeriod::month);
  EXPECT_EQ(*r.store->searchTexts(), WorkRosterSearchTexts::of(r.store->snapshot()));
}

// The app's way: snapshots put together on a thread of their own reach the
// store on the main thread.
TEST(WorkRosterStore, SnapshotsPutTogetherOnAnotherThreadLandOnTheMainThread) {
  RosterRig r;
  // Held until the test runs them on a thread of its own, so that nothing
  // is put together while the main thread's queue is being delivered.
  std::mutex heldMutex;
  std::vector<std::function<void()>> held;
  r.compose = [&](std::function<void()> task) {
    const std::lock_guard lock(heldMutex);
    held.push_back(std::move(task));
  };
  auto composeHeld = [&] {
    std::vector<std::function<void()>> tasks;
    {
      const std::lock_guard lock(heldMutex);
      tasks.swap(held);
    }
    std::thread composer([&tasks] {
      for (auto& task : tasks) task();
    });
    composer.join();
    return tasks.size();
  };
  r.make();
  r.store->observe();
  r.rig.deliver();
  EXPECT_FALSE(r.store->hasLoaded());
  ASSERT_GT(composeHeld(), 0u);
  EXPECT_FALSE(r.store->hasLoaded());
  r.rig.deliver();
  EXPECT_TRUE(r.store->hasLoaded());
  ASSERT_NE(r.facts(7), nullptr);
  EXPECT_EQ(*r.store->searchTexts(), WorkRosterSearchTexts::of(r.store->snapshot()));
  r.store.reset();
}

}  // namespace
}  // namespace orlune
