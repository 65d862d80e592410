#include "calendar/calendar_event_service.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "calendar/calendar_name_directory.h"
#include "calendar/fake_calendar_event_source.h"
#include "calendar/fake_calendar_store.h"
#include "calendar/meeting_span_linker.h"
#include "calendar_test_database.h"
#include "database/sql/connection.h"

namespace orlune::testing {
namespace {

constexpr std::int64_t kServiceNow = 1'718'000'000'000;
constexpr std::int64_t kHalf = 1'209'600'000;
using Status = CalendarTruthStatus;
using Request = CalendarSnapshotRequest;

CalendarFetchOutcome eventsOutcome(std::vector<CalendarEventData> events = {}) {
  return CalendarFetchOutcome::withEvents(std::move(events), {});
}

using namespace std::chrono_literals;

// Holds the database's queue from a thread of its own, as a long write would,
// until released or until `limit` has passed.
class HeldDatabaseQueue {
 public:
  HeldDatabaseQueue(DatabaseQueue& queue, std::chrono::milliseconds limit) {
    std::promise<void> holding;
    auto held = holding.get_future();
    thread_ = std::thread([this, &queue, limit, holding = std::move(holding)]() mutable {
      queue.write([&](Connection&) {
        holding.set_value();
        releasedInTime_ = release_.get_future().wait_for(limit) == std::future_status::ready;
      });
    });
    held.wait();
  }
  ~HeldDatabaseQueue() { release(); }
  // Lets the queue go; false when the limit had passed already, so that
  // whoever waited for the queue was kept waiting all that time.
  bool release() {
    if (thread_.joinable()) {
      release_.set_value();
      thread_.join();
    }
    return releasedInTime_;
  }

 private:
  std::promise<void> release_;
  std::thread thread_;
  bool releasedInTime_ = false;
};

class CalendarEventServiceTest : public ::testing::Test {
 protected:
  CalendarTestDatabase db;
  ManualMainExecutor main;
  SerialExecutor databaseWork{"test calendar database"};
  std::shared_ptr<FakeCalendarEventSource> source = std::make_shared<FakeCalendarEventSource>();
  std::shared_ptr<FakeCalendarChangeSignals> signals = std::make_shared<FakeCalendarChangeSignals>();
  std::shared_ptr<CalendarNameDirectory> names = std::make_shared<CalendarNameDirectory>();
  std::int64_t now = kServiceNow;
  std::vector<std::function<void()>> dailyPasses;
  int dailyStarts = 0;
  std::unique_ptr<CalendarEventService> service;

  void SetUp() override { makeService(&CalendarCapabilityMatrix::builtIn()); }

  void makeService(const CalendarCapabilityMatrix* matrix, bool ownDatabaseExecutor = false) {
    service.reset();
    CalendarEventService::Dependencies deps;
    deps.matrix = matrix;
    deps.database = &db.queue();
    deps.source = source;
    deps.mainExecutor = &main;
    deps.nowMs = [this] { return now; };
    deps.calendar = [] { return Calendar::utc(); };
    deps.calendarNames = names;
    deps.changeSignals = signals;
    deps.meetingSpans = std::make_shared<NoMeetingSpanLinker>();
    deps.databaseExecutor = ownDatabaseExecutor ? nullptr : &databaseWork;
    deps.dailyScheduler = [this](std::chrono::milliseconds, std::function<void()> pass) {
      ++dailyStarts;
      dailyPasses.push_back(pass);
      return std::make_shared<int>(0);
    };
    service = std::make_unique<CalendarEventService>(std::move(deps));
  }

  void TearDown() override {
    service.reset();
    databaseWork.shutdown();
  }

  // Waits until the database executor has run everything asked of it.
  void flushDatabaseWork() {
    databaseWork.submit([] {}).get();
  }
  // Runs the main thread's and the database executor's work until neither
  // has any left.
  void settle() {
    do flushDatabaseWork();
    while (main.runPending() > 0);
  }

  // Flips the switch; whether it was stored, once everything has run.
  std::optional<bool> switchSync(bool on) {
    std::optional<bool> stored;
    service->setEnabled(on, [&stored](bool answer) { stored = answer; });
    settle();
    return stored;
  }

  void enable() { db.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '1')"); }

  // Queues a request; the returned list fills when its run is done.
  std::shared_ptr<std::vector<CalendarTruthState>> request(Request kind) {
    auto results = std::make_shared<std::vector<CalendarTruthState>>();
    service->syncNow(kind, [results](const CalendarTruthState& s) { results->push_back(s); });
    return results;
  }
  std::vector<std::string> generationStates() {
    std::vector<std::string> states;
    db.queue().read([&](Connection& c) {
      c.forEach("SELECT state FROM calendar_snapshot_generations ORDER BY id", {},
                [&](const Row& row) { states.push_back(row.text("state")); });
    });
    return states;
  }
};

TEST_F(CalendarEventServiceTest, OffAnswersWithoutARunAndWritesNothing) {
  auto results = request(Request::background);
  settle();
  ASSERT_EQ(results->size(), 1u);
  EXPECT_EQ((*results)[0],
            (CalendarTruthState{Status::off, std::nullopt, std::nullopt, std::nullopt, kServiceNow, {}}));
  EXPECT_TRUE(generationStates().empty());
  EXPECT_EQ(source->accessChecks, 0);
}

TEST_F(CalendarEventServiceTest, AReadyRunStoresTheSnapshot) {
  enable();
  auto event = sampleEvent("a", kServiceNow, kServiceNow + 1000);
  source->autoOutcome = eventsOutcome({event});
  auto results = request(Request::finishValidation);
  settle();
  ASSERT_EQ(results->size(), 1u);
  const auto& state = (*results)[0];
  EXPECT_EQ(state.status, Status::ready);
  EXPECT_EQ(state.coveredStart, kServiceNow - kHalf);
  EXPECT_EQ(state.coveredEnd, kServiceNow + kHalf);
  EXPECT_EQ(state.observedAt, kServiceNow);
  EXPECT_FALSE(state.writeQualification.qualified);
  EXPECT_EQ(state.generation, db.count("SELECT MAX(id) FROM calendar_snapshot_generations"));
  EXPECT_EQ(generationStates(), (std::vector<std::string>{"ready"}));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM events"), 1);
  EXPECT_EQ(names->names().at("cal"), "Work");
  EXPECT_EQ(source->fetchWindows.at(0), std::make_pair(kServiceNow - kHalf, kServiceNow + kHalf));
}

TEST_F(CalendarEventServiceTest, OutcomesWithoutEvents) {
  enable();
  struct Case {
    const char* name;
    bool access;
    std::optional<CalendarFetchOutcome::Kind> outcome;
    Status status;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"no access", false, std::nullopt, Status::revoked, {"revoked"}},
      {"stale", true, CalendarFetchOutcome::Kind::stale, Status::stale, {"stale"}},
      {"revoked", true, CalendarFetchOutcome::Kind::revoked, Status::revoked, {"revoked"}},
      {"failed", true, CalendarFetchOutcome::Kind::failed, Status::failed, {"failed"}},
  };
  for (const auto& c : cases) {
    db.execute("DELETE FROM calendar_snapshot_generations");
    source->accessHeld = c.access;
    source->autoOutcome = c.outcome ? std::optional(CalendarFetchOutcome::of(*c.outcome)) : std::nullopt;
    auto results = request(Request::background);
    settle();
    ASSERT_EQ(results->size(), 1u) << c.name;
    EXPECT_EQ((*results)[0].status, c.status) << c.name;
    EXPECT_TRUE((*results)[0].generation.has_value()) << c.name;
    EXPECT_EQ((*results)[0].coveredEnd, kServiceNow + kHalf) << c.name;
    EXPECT_FALSE((*results)[0].writeQualification.qualified) << c.name;
    EXPECT_EQ(generationStates(), c.rows) << c.name;
  }
}

TEST_F(CalendarEventServiceTest, AFailedSnapshotWriteMarksTheGenerationFailed) {
  enable();
  db.execute(
      "INSERT OR REPLACE INTO meta (key, value) VALUES ('youProfileAuthorityEpoch', '9223372036854775807')");
  source->autoOutcome = eventsOutcome({sampleEvent("a", kServiceNow, kServiceNow + 1000)});
  auto results = request(Request::background);
  settle();
  ASSERT_EQ(results->size(), 1u);
  EXPECT_EQ((*results)[0].status, Status::failed);
  EXPECT_TRUE((*results)[0].generation.has_value());
  EXPECT_EQ(generationStates(), (std::vector<std::string>{"failed"}));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM events"), 0);
}

TEST_F(CalendarEventServiceTest, AFailedCheckingRowGivesFailedWithoutGeneration) {
  enable();
  source->autoOutcome = eventsOutcome();
  auto results = request(Request::background);
  flushDatabaseWork();  // the switch is read
  db.queue().read([](Connection& c) { c.failStatementAfter(1, SQLITE_IOERR); });
  settle();
  ASSERT_EQ(results->size(), 1u);
  EXPECT_EQ((*results)[0].status, Status::failed);
  EXPECT_EQ((*results)[0].generation, std::nullopt);
  EXPECT_TRUE(source->fetchWindows.empty());
  EXPECT_TRUE(generationStates().empty());
}

TEST_F(CalendarEventServiceTest, BackgroundRequestsJoinARunThatHasNotStartedReading) {
  enable();
  auto first = request(Request::background);
  auto second = request(Request::background);  // joins the waiting request
  settle();
  ASSERT_EQ(source->pendingFetchCount(), 1u);
  EXPECT_TRUE(source->completeFetch(eventsOutcome()));
  settle();
  ASSERT_EQ(first->size(), 1u);
  ASSERT_EQ(second->size(), 1u);
  EXPECT_EQ((*first)[0], (*second)[0]);
  EXPECT_EQ(source->fetchWindows.size(), 1u);
}

TEST_F(CalendarEventServiceTest, AChangeDuringAReadGetsARunOfItsOwnAfter) {
  enable();
  auto first = request(Request::background);
  settle();
  ASSERT_EQ(source->pendingFetchCount(), 1u);  // the run is reading the calendars
  now += 5000;
  auto second = request(Request::background);
  auto third = request(Request::background);
  EXPECT_TRUE(source->completeFetch(eventsOutcome()));
  settle();
  ASSERT_EQ(first->size(), 1u);
  EXPECT_TRUE(second->empty());  // not answered with the older snapshot
  ASSERT_EQ(source->pendingFetchCount(), 1u);
  EXPECT_TRUE(source->completeFetch(eventsOutcome({sampleEvent("new", kServiceNow, kServiceNow + 1)})));
  settle();
  ASSERT_EQ(second->size(), 1u);
  ASSERT_EQ(third->size(), 1u);
  EXPECT_EQ((*second)[0], (*third)[0]);
  EXPECT_EQ((*second)[0].observedAt, kServiceNow + 5000);
  EXPECT_NE((*second)[0].generation, (*first)[0].generation);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM events"), 1);
}

TEST_F(CalendarEventServiceTest, TheMainThreadNeverWaitsForTheDatabase) {
  enable();
  std::vector<CalendarEventData> fetched;
  for (std::int64_t i = 0; i < 300; ++i)
    fetched.push_back(
        sampleEvent("e" + std::to_string(i), kServiceNow + i * 60'000, kServiceNow + i * 60'000 + 1));
  auto first = request(Request::background);
  settle();
  ASSERT_EQ(source->pendingFetchCount(), 1u);
  auto second = request(Request::preWriteValidation);
  std::optional<bool> stored;
  {
    // Another write holds the database while the events arrive and more is
    // asked of the service: the main thread's share returns at once.
    HeldDatabaseQueue held(db.queue(), 5s);
    source->completeFetch(eventsOutcome(fetched));
    request(Request::background);
    service->setEnabled(true, [&stored](bool answer) { stored = answer; });
    service->startIfEnabled();
    main.runPending();
    EXPECT_TRUE(first->empty());
    EXPECT_FALSE(stored.has_value());
    EXPECT_TRUE(held.release()) << "the main thread waited for the database";
  }
  settle();
  while (source->completeFetch(eventsOutcome(fetched))) settle();
  EXPECT_EQ(stored, true);
  ASSERT_EQ(first->size(), 1u);
  EXPECT_EQ((*first)[0].status, Status::ready);
  ASSERT_EQ(second->size(), 1u);
  EXPECT_EQ((*second)[0].status, Status::ready);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM events"), 300);
}

TEST_F(CalendarEventServiceTest, ValidationRequestsNeverJoin) {
  enable();
  auto a = request(Request::preWriteValidation);
  auto b = request(Request::preWriteValidation);
  auto c = request(Request::background);  // waits for its own run after them
  auto d = request(Request::background);  // joins c
  auto e = request(Request::postWriteReconciliation);
  settle();
  std::vector<std::shared_ptr<std::vector<CalendarTruthState>>> order = {a, b, c, e};
  for (std::size_t run = 0; run < order.size(); ++run) {
    ASSERT_EQ(source->pendingFetchCount(), 1u) << run;
    source->completeFetch(eventsOutcome());
    settle();
    EXPECT_EQ(order[run]->size(), 1u) << run;
  }
  ASSERT_EQ(d->size(), 1u);
  EXPECT_EQ((*c)[0], (*d)[0]);
  EXPECT_EQ(source->fetchWindows.size(), 4u);
  EXPECT_EQ(generationStates().size(), 4u);
}

TEST_F(CalendarEventServiceTest, EnablingAsksForAccessInstallsTriggersOnceAndSyncs) {
  EXPECT_EQ(switchSync(true), true);
  EXPECT_EQ(source->accessRequests, 1);
  EXPECT_TRUE(service->triggersInstalled());
  EXPECT_EQ(signals->starts(), 1);
  EXPECT_EQ(dailyStarts, 1);
  EXPECT_EQ(source->pendingFetchCount(), 1u);
  source->completeFetch(eventsOutcome());
  settle();
  EXPECT_EQ(generationStates(), (std::vector<std::string>{"ready"}));

  EXPECT_EQ(switchSync(true), true);
  EXPECT_EQ(signals->starts(), 1);
  EXPECT_EQ(dailyStarts, 1);
  source->completeFetch(eventsOutcome());
  settle();

  EXPECT_EQ(switchSync(false), true);
  EXPECT_FALSE(signals->running());
  EXPECT_FALSE(service->triggersInstalled());
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'calendarEnabled'"), "0");
  EXPECT_EQ(db.authorityEpoch(), 1);
}

TEST_F(CalendarEventServiceTest, ARefusedEnableRecordsRevoked) {
  source->grantsRequest = false;
  EXPECT_EQ(switchSync(true), true);
  EXPECT_FALSE(service->triggersInstalled());
  EXPECT_EQ(generationStates(), (std::vector<std::string>{"revoked"}));
}

TEST_F(CalendarEventServiceTest, AFailedSwitchWriteStopsThere) {
  // The switch's read of its old value, then its write, which fails.
  db.queue().read([](Connection& c) { c.failStatementAfter(2, SQLITE_IOERR); });
  EXPECT_EQ(switchSync(true), false);
  EXPECT_EQ(source->accessRequests, 0);
  EXPECT_FALSE(service->triggersInstalled());
  EXPECT_TRUE(generationStates().empty());
}

TEST_F(CalendarEventServiceTest, StartAtLaunch) {
  service->startIfEnabled();  // off: nothing
  settle();
  EXPECT_EQ(source->accessChecks, 0);

  enable();
  source->accessHeld = false;
  service->startIfEnabled();
  settle();
  EXPECT_FALSE(service->triggersInstalled());
  EXPECT_EQ(generationStates(), (std::vector<std::string>{"revoked"}));
  EXPECT_EQ(source->accessRequests, 0);  // never asks at launch

  source->accessHeld = true;
  service->startIfEnabled();
  service->startIfEnabled();
  settle();
  EXPECT_TRUE(service->triggersInstalled());
  EXPECT_EQ(signals->starts(), 1);
  EXPECT_EQ(dailyStarts, 1);
  EXPECT_TRUE(source->fetchWindows.empty());  // the daily pass runs the launch sync
}

TEST_F(CalendarEventServiceTest, TriggersSyncAndHandTheStateOver) {
  enable();
  std::vector<CalendarTruthState> handed;
  service->setOnBackgroundSnapshot([&](const CalendarTruthState& s) { handed.push_back(s); });
  service->startIfEnabled();
  settle();
  source->autoOutcome = eventsOutcome();
  dailyPasses.at(0)();
  settle();
  signals->fireStoreChanged();
  settle();
  signals->fireTimeZoneChanged();
  settle();
  ASSERT_EQ(handed.size(), 3u);
  for (const auto& s : handed) EXPECT_EQ(s.status, Status::ready);
  EXPECT_EQ(generationStates().size(), 3u);
}

TEST_F(CalendarEventServiceTest, AReleasedServiceLeavesItsTasksIdle) {
  enable();
  auto results = request(Request::background);
  service.reset();
  settle();
  EXPECT_TRUE(results->empty());
  EXPECT_EQ(source->accessChecks, 0);
}

TEST_F(CalendarEventServiceTest, AFetchAnsweredAfterTheServiceWentIsDropped) {
  enable();
  makeService(&CalendarCapabilityMatrix::builtIn(), true);  // with a database executor of its own
  auto results = request(Request::background);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (source->pendingFetchCount() == 0 && std::chrono::steady_clock::now() < deadline) {
    main.runPending();
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(source->pendingFetchCount(), 1u);
  service.reset();
  // The source answers late, from its own thread, as a quit may leave it.
  std::thread([&] {
    source->completeFetch(eventsOutcome({sampleEvent("late", kServiceNow, kServiceNow + 1)}));
  }).join();
  main.runPending();
  EXPECT_TRUE(results->empty());
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM events"), 0);
  EXPECT_EQ(generationStates(), (std::vector<std::string>{"checking"}));
}

// Brokering holds.
class CalendarHoldBrokeringTest : public CalendarEventServiceTest {
 protected:
  // Qualifies the key the fake source's snapshots report.
  CalendarCapabilityMatrix unknownQualified{3,
                                            {{0, 1, CalendarSourceClass::unknown, CalendarMarkerField::url}}};
  const CalendarPreparedHoldWrite prepared{"Focus",
                                           {"0b8e6f3a-54c1-4f1e-9d7e-3a1c2b4d5e6f", "cal", "src", 1, 2}};
  const CalendarHoldPreparationRequest holdRequest{"Focus", 1, 2, {"0b8e6f3a-54c1-4f1e-9d7e-3a1c2b4d5e6f"}};

  // An answer of "nothing", as opposed to no answer at all.
  static std::optional<std::optional<CalendarPreparedHoldWrite>> answeredNothing() {
    return std::optional<std::optional<CalendarPreparedHoldWrite>>(std::in_place);
  }

  std::optional<std::optional<CalendarPreparedHoldWrite>> prepare() {
    std::optional<std::optional<CalendarPreparedHoldWrite>> answer;
    service->prepareHoldWrite(holdRequest, [&](std::optional<CalendarPreparedHoldWrite> p) { answer = p; });
    settle();
    return answer;
  }
  std::optional<CalendarHoldWriteOutcome> write() {
    std::optional<CalendarHoldWriteOutcome> answer;
    service->writeHold(prepared, [&](CalendarHoldWriteOutcome o) { answer = o; });
    settle();
    return answer;
  }
};

TEST_F(CalendarHoldBrokeringTest, SyncOffAnswersWithoutTheSource) {
  EXPECT_EQ(prepare(), answeredNothing());
  EXPECT_EQ(write(), CalendarHoldWriteOutcome::of(CalendarHoldWriteOutcome::Kind::unavailable));
  std::optional<CalendarHoldLocateOutcome> located;
  service->locateHold(prepared.binding, [&](CalendarHoldLocateOutcome o) { located = o; });
  settle();
  EXPECT_EQ(located, CalendarHoldLocateOutcome::of(CalendarHoldLocateOutcome::Kind::unavailable));
  EXPECT_TRUE(source->preparations.empty());
  EXPECT_TRUE(source->writes.empty());
  EXPECT_TRUE(source->locates.empty());
  EXPECT_TRUE(generationStates().empty());
}

TEST_F(CalendarHoldBrokeringTest, PrepareNeedsAFreshReadyAndQualifiedSnapshot) {
  enable();
  source->autoOutcome = eventsOutcome();
  source->preparedHold = prepared;
  // The built-in matrix: ready but read-only, so the source is never asked.
  EXPECT_EQ(prepare(), answeredNothing());
  EXPECT_TRUE(source->preparations.empty());
  EXPECT_EQ(generationStates(), (std::vector<std::string>{"ready"}));

  makeService(&unknownQualified);
  EXPECT_EQ(prepare(), std::optional<std::optional<CalendarPreparedHoldWrite>>(prepared));
  EXPECT_EQ(source->preparations, std::vector<CalendarHoldPreparationRequest>{holdRequest});
  EXPECT_EQ(generationStates().size(), 2u);

  source->autoOutcome = CalendarFetchOutcome::of(CalendarFetchOutcome::Kind::stale);
  EXPECT_EQ(prepare(), answeredNothing());
  EXPECT_EQ(source->preparations.size(), 1u);
}

TEST_F(CalendarHoldBrokeringTest, OnlyAWrittenHoldIsFollowedByOneReconcilingRun) {
  enable();
  source->autoOutcome = eventsOutcome();
  for (auto kind : {CalendarHoldWriteOutcome::Kind::rejected, CalendarHoldWriteOutcome::Kind::failed,
                    CalendarHoldWriteOutcome::Kind::unavailable}) {
    source->writeOutcome = CalendarHoldWriteOutcome::of(kind);
    EXPECT_EQ(write(), CalendarHoldWriteOutcome::of(kind));
  }
  EXPECT_TRUE(generationStates().empty());
  source->writeOutcome = CalendarHoldWriteOutcome::written("hold-1");
  EXPECT_EQ(write(), CalendarHoldWriteOutcome::written("hold-1"));
  EXPECT_EQ(generationStates(), (std::vector<std::string>{"ready"}));
  EXPECT_EQ(source->writes.size(), 4u);

  source->locateOutcome = CalendarHoldLocateOutcome::found("hold-1");
  std::optional<CalendarHoldLocateOutcome> located;
  service->locateHold(prepared.binding, [&](CalendarHoldLocateOutcome o) { located = o; });
  settle();
  EXPECT_EQ(located, CalendarHoldLocateOutcome::found("hold-1"));
  EXPECT_EQ(source->locates, std::vector<CalendarMarkerBinding>{prepared.binding});
}

}  // namespace
}  // namespace orlune::testing
