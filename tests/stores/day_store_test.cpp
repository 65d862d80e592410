#include "stores/day_store.h"

#include <gtest/gtest.h>

#include <mutex>

#include "base/serial_executor.h"
#include "store_test_support.h"
#include "stores/day_store_snapshot_reader.h"

namespace orlune {
namespace {

using testing::StoreTestRig;

constexpr std::int64_t kDayStoreNow = 1709650800000;  // 2024-03-05T15:00Z
constexpr std::int64_t kMarch5 = 1709596800000;       // 2024-03-05T00:00Z

// Counts the queries the store reports.
struct QueryLog {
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

// Counts the store's announcements per field.
struct Announcements {
  std::map<DayStore::Field, int> counts;
  void follow(DayStore& store) {
    store.addObserver([this](DayStore::Field field) { ++counts[field]; });
  }
  int total() const {
    int sum = 0;
    for (const auto& [field, n] : counts) sum += n;
    return sum;
  }
};

void insertDayBlock(Connection& c, std::int64_t start, std::int64_t end, const std::string& day,
                    std::optional<std::int64_t> thing = std::nullopt) {
  c.runWith(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, thing_id) "
      "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', ?, ?)",
      start, end, day, thing);
}

// With `fetches`, the store reads off the caller, on that executor.
std::unique_ptr<DayStore> makeDayStore(StoreTestRig& rig, QueryLog& log, bool tracks,
                                       std::string day = "2024-03-05", SerialExecutor* fetches = nullptr) {
  auto context = rig.context();
  if (fetches != nullptr) context.fetchExecutor = fetches;
  return std::make_unique<DayStore>(
      context, [] { return Calendar::utc(); }, log.hooks(), std::move(day), tracks,
      [] { return kDayStoreNow; });
}

TEST(DayStore, ObserveWithoutADayStartsTheCreationDayOnce) {
  StoreTestRig rig;
  QueryLog log;
  auto store = makeDayStore(rig, log, false);
  rig.write([](Connection& c) { insertDayBlock(c, kMarch5 + 1000, kMarch5 + 5000, "2024-03-05"); });
  store->observe();
  rig.deliver();
  EXPECT_TRUE(store->isObservingDay());
  EXPECT_FALSE(store->isObservingHistoryBoundary());
  EXPECT_EQ(log.count(StoreQuery::day), 1);
  ASSERT_EQ(store->storedBlocks().size(), 1u);  // applied before observe returned
  EXPECT_EQ(store->storedSummary().totalActiveMs, 4000);
  store->observe();
  rig.deliver();
  store->observe("2024-03-05");
  rig.deliver();
  EXPECT_EQ(log.count(StoreQuery::day), 1);
  EXPECT_EQ(log.count(StoreQuery::historyBoundary), 0);
}

// The day is read off the caller (the user interface's thread): until its
// first value lands hasLoaded is false and the published values are the
// earlier day's; a stop keeps both.
TEST(DayStore, TheFirstValueOfADayArrivesAfterObserveReturnsAndHasLoadedSaysSo) {
  StoreTestRig rig;
  SerialExecutor fetches("day-store-test");
  QueryLog log;
  auto store = makeDayStore(rig, log, false, "2024-03-05", &fetches);
  rig.write([](Connection& c) { insertDayBlock(c, kMarch5 + 1000, kMarch5 + 5000, "2024-03-05"); });
  store->observe();
  EXPECT_FALSE(store->hasLoaded());
  EXPECT_TRUE(store->storedBlocks().empty());
  fetches.submit([] {}).get();
  rig.deliver();
  EXPECT_TRUE(store->hasLoaded());
  ASSERT_EQ(store->storedBlocks().size(), 1u);

  Announcements announced;
  announced.follow(*store);
  store->observe("2024-03-04");
  EXPECT_FALSE(store->hasLoaded());
  EXPECT_EQ(store->storedBlocks().size(), 1u);  // the earlier day's, until the new one lands
  EXPECT_EQ(announced.counts[DayStore::Field::hasLoaded], 1);
  fetches.submit([] {}).get();
  rig.deliver();
  EXPECT_TRUE(store->hasLoaded());
  EXPECT_TRUE(store->storedBlocks().empty());

  store->stopObserving();
  EXPECT_TRUE(store->hasLoaded());
}

TEST(DayStore, HistoryBoundaryRunsAcrossDayChangesAndRestartsAfterStop) {
  StoreTestRig rig;
  QueryLog log;
  auto store = makeDayStore(rig, log, true);
  store->observe("2024-03-05");
  rig.deliver();
  EXPECT_EQ(log.count(StoreQuery::day), 1);
  EXPECT_EQ(log.count(StoreQuery::historyBoundary), 1);
  EXPECT_FALSE(store->earliestRecordedDay());

  store->observe("2024-03-04");
  rig.deliver();
  EXPECT_EQ(store->day(), "2024-03-04");
  EXPECT_EQ(log.count(StoreQuery::day), 2);
  EXPECT_EQ(log.count(StoreQuery::historyBoundary), 1);

  rig.write([](Connection& c) {
    insertDayBlock(c, kMarch5 - 86'400'000 * 3, kMarch5 - 86'400'000 * 3 + 10, "2024-03-02");
  });
  rig.deliver();
  EXPECT_EQ(store->earliestRecordedDay(), "2024-03-02");

  store->stopObserving();
  EXPECT_FALSE(store->isObservingDay());
  EXPECT_FALSE(store->isObservingHistoryBoundary());
  EXPECT_EQ(store->earliestRecordedDay(), "2024-03-02");  // values stay
  const int days = log.count(StoreQuery::day);
  const int boundaries = log.count(StoreQuery::historyBoundary);
  store->observe("2024-03-04");
  rig.deliver();
  EXPECT_EQ(log.count(StoreQuery::day), days + 1);
  EXPECT_EQ(log.count(StoreQuery::historyBoundary), boundaries + 1);
}

// The day's page lays its day out as the snapshot lands: the history's
// boundary (the earlier weeks' link) is known by then, read off the caller
// as the day is, rather than landing after it and laying the day out again.
TEST(DayStore, TheHistoryBoundaryIsKnownWhenTheDaysFirstSnapshotLands) {
  StoreTestRig rig;
  SerialExecutor fetches("day-store-test");
  QueryLog log;
  auto store = makeDayStore(rig, log, true, "2024-03-05", &fetches);
  rig.write([](Connection& c) {
    insertDayBlock(c, kMarch5 - 86'400'000 * 3, kMarch5 - 86'400'000 * 3 + 10, "2024-03-02");
    insertDayBlock(c, kMarch5 + 1000, kMarch5 + 5000, "2024-03-05");
  });
  std::vector<std::optional<std::string>> boundaryAtLoad;
  store->addObserver([&](DayStore::Field field) {
    if (field == DayStore::Field::hasLoaded && store->hasLoaded())
      boundaryAtLoad.push_back(store->earliestRecordedDay());
  });
  store->observe();
  fetches.submit([] {}).get();
  rig.deliver();
  ASSERT_TRUE(store->hasLoaded());
  EXPECT_EQ(boundaryAtLoad, (std::vector<std::optional<std::string>>{"2024-03-02"}));

  // So does another day's first snapshot, the boundary observed already.
  boundaryAtLoad.clear();
  store->observe("2024-03-02");
  fetches.submit([] {}).get();
  rig.deliver();
  EXPECT_EQ(boundaryAtLoad, (std::vector<std::optional<std::string>>{"2024-03-02"}));
  EXPECT_EQ(log.count(StoreQuery::historyBoundary), 1);
}

TEST(DayStore, TrackingStoreObservingItsDayStartsOnlyAMissingBoundary) {
  StoreTestRig rig;
  QueryLog log;
  auto store = makeDayStore(rig, log, true);
  store->observe();
  rig.deliver();
  store->stopObserving();
  store->observe();
  rig.deliver();
  EXPECT_EQ(log.count(StoreQuery::day), 2);
  EXPECT_EQ(log.count(StoreQuery::historyBoundary), 2);
  store->observe();
  rig.deliver();
  EXPECT_EQ(log.count(StoreQuery::day), 2);
  EXPECT_EQ(log.count(StoreQuery::historyBoundary), 2);
}

TEST(DayStore, CommitThatLeavesTheDayEqualRunsTheFetchAndAnnouncesNothing) {
  StoreTestRig rig;
  QueryLog log;
  auto store = makeDayStore(rig, log, false);
  rig.write([](Connection& c) { insertDayBlock(c, kMarch5 + 1000, kMarch5 + 5000, "2024-03-05"); });
  store->observe();
  rig.deliver();
  Announcements announced;
  announced.follow(*store);
  // Another day's block: the fetch reads `blocks`, so it runs again.
  rig.write([](Connection& c) { insertDayBlock(c, kMarch5 - 50'000, kMarch5 - 40'000, "2024-03-04"); });
  rig.deliver();
  EXPECT_EQ(log.count(StoreQuery::day), 2);
  EXPECT_EQ(announced.total(), 0);
  // A block of the day announces the fields it changes, and only those.
  rig.write([](Connection& c) { insertDayBlock(c, kMarch5 + 9000, kMarch5 + 10'000, "2024-03-05"); });
  rig.deliver();
  EXPECT_EQ(announced.counts[DayStore::Field::storedBlocks], 1);
  EXPECT_EQ(announced.counts[DayStore::Field::storedSummary], 1);
  EXPECT_EQ(announced.counts[DayStore::Field::dayEvents], 0);
  EXPECT_EQ(announced.counts[DayStore::Field::coverageAvailability], 0);
  EXPECT_EQ(store->storedBlocks().size(), 2u);
}

TEST(DayStore, RetargetingDropsTheOldDaysObservation) {
  StoreTestRig rig;
  QueryLog log;
  auto store = makeDayStore(rig, log, false);
  store->observe("2024-03-05");
  rig.deliver();
  store->observe("2024-03-04");
  rig.deliver();
  rig.write([](Connection& c) { insertDayBlock(c, kMarch5 + 1000, kMarch5 + 2000, "2024-03-05"); });
  rig.deliver();
  EXPECT_EQ(log.count(StoreQuery::day), 3);  // the new day's fetch ran once; the old one not at all
  EXPECT_TRUE(store->storedBlocks().empty());
}

TEST(DayStore, ReleasedStoreNeverReceivesALateValue) {
  StoreTestRig rig;
  QueryLog log;
  auto store = makeDayStore(rig, log, true);
  store->observe();
  rig.deliver();
  rig.write([](Connection& c) { insertDayBlock(c, kMarch5 + 1000, kMarch5 + 2000, "2024-03-05"); });
  store.reset();
  EXPECT_NO_THROW(rig.deliver());
}

TEST(DayStore, ReadsEventsStreamsAndCoverageOfTheDay) {
  StoreTestRig rig;
  QueryLog log;
  rig.write([](Connection& c) {
    c.runWith("INSERT OR REPLACE INTO meta (key, value) VALUES ('observationRecordSince', ?)",
              std::to_string(kMarch5 - 86'400'000));
    c.run(
        "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (7, 'repo:a', 'A', "
        "0, 0)");
    c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (70, 'file:a', 'a', 'file')");
    c.run(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (7, 70, "
        "'anchor', 0)");
    c.runWith(
        "INSERT INTO day_events (day, kind, start_ts, end_ts, cause) VALUES ('2024-03-05', 'unobserved', ?, "
        "?, 'sleep')",
        kMarch5 + 100, kMarch5 + 200);
    insertDayBlock(c, kMarch5 + 1000, kMarch5 + 61'000, "2024-03-05", 70);
    insertDayBlock(c, kMarch5 - 86'400'000, kMarch5 - 86'340'000, "2024-03-04", 70);
    // A stream first seen on Thursday, after the day.
    c.run(
        "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (8, 'repo:b', 'B', "
        "0, "
        "0)");
    c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (80, 'file:b', 'b', 'file')");
    c.run(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (8, 80, "
        "'anchor', 0)");
    insertDayBlock(c, kMarch5 + 2 * 86'400'000, kMarch5 + 2 * 86'400'000 + 500'000, "2024-03-07", 80);
  });
  auto store = makeDayStore(rig, log, false);
  store->observe();
  rig.deliver();
  EXPECT_EQ(store->coverageAvailability(), DayCoverage::Availability::known);
  EXPECT_EQ(store->observationRecordSince(), kMarch5 - 86'400'000);
  ASSERT_EQ(store->dayEvents().size(), 1u);
  EXPECT_EQ(store->dayEvents()[0].kind, DayEvent::Kind::unobserved);
  ASSERT_EQ(store->streams().size(), 1u);
  EXPECT_EQ(store->streams()[0].totalMs, 60'000);
  EXPECT_EQ(store->streams()[0].itemCount, 1);
  ASSERT_EQ(store->weeklyStreams().size(), 2u);
  EXPECT_EQ(store->weeklyStreams()[0].id, 8);
  EXPECT_EQ(store->weeklyStreams()[0].itemCount, 1);      // as loaded with the week: no history up to the day
  EXPECT_EQ(store->weeklyStreams()[1].totalMs, 120'000);  // Monday and Tuesday
  EXPECT_FALSE(store->streamObservationDays().contains(8));
  EXPECT_EQ(store->streamObservationDays().at(7), (std::vector<std::string>{"2024-03-05", "2024-03-04"}));
  EXPECT_EQ(store->ownership().owner(70, kMarch5, kMarch5 + 1), 7);
}

TEST(DayStore, FirstStreamMembershipReachesTheStreamsOfAStoreThatHadNone) {
  StoreTestRig rig;
  QueryLog log;
  rig.write([](Connection& c) {
    c.run(
        "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (7, 'repo:a', 'A', "
        "0, 0)");
    c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (70, 'file:a', 'a', 'file')");
    insertDayBlock(c, kMarch5 + 1000, kMarch5 + 61'000, "2024-03-05", 70);
    insertDayBlock(c, kMarch5 - 86'400'000, kMarch5 - 86'340'000, "2024-03-04", 70);
  });
  auto store = makeDayStore(rig, log, false);
  store->observe();
  rig.deliver();
  EXPECT_TRUE(store->streams().empty());
  EXPECT_TRUE(store->streamObservationDays().empty());
  rig.write([](Connection& c) {
    c.run(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (7, 70, "
        "'anchor', 0)");
  });
  rig.deliver();
  ASSERT_EQ(store->streams().size(), 1u);
  EXPECT_EQ(store->streams()[0].itemCount, 1);
  ASSERT_EQ(store->weeklyStreams().size(), 1u);
  EXPECT_EQ(store->weeklyStreams()[0].totalMs, 120'000);
  EXPECT_EQ(store->streamObservationDays().at(7), (std::vector<std::string>{"2024-03-05", "2024-03-04"}));
}

TEST(DayStore, ANewBlockHandsOnTheStreamsObservationDaysItDidNotChange) {
  StoreTestRig rig;
  QueryLog log;
  rig.write([](Connection& c) {
    for (const int stream : {7, 8}) {
      c.runWith(
          "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (?, ?, 'S', 0, 0)",
          stream, "repo:" + std::to_string(stream));
      c.runWith("INSERT INTO things (id, identity_key, label, kind) VALUES (?, ?, 't', 'file')", stream * 10,
                "file:" + std::to_string(stream));
      c.runWith(
          "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (?, ?, "
          "'anchor', 0)",
          stream, stream * 10);
    }
    insertDayBlock(c, kMarch5 + 1000, kMarch5 + 61'000, "2024-03-05", 70);
    insertDayBlock(c, kMarch5 + 70'000, kMarch5 + 130'000, "2024-03-05", 80);
    insertDayBlock(c, kMarch5 - 86'400'000, kMarch5 - 86'340'000, "2024-03-04", 70);
  });
  auto store = makeDayStore(rig, log, false);
  store->observe();
  rig.deliver();
  const DayListsByStream before = store->streamObservationDays();
  ASSERT_EQ(before.size(), 2u);

  // Another block of stream 7 on the day: no stream's days change.
  rig.write([](Connection& c) { insertDayBlock(c, kMarch5 + 140'000, kMarch5 + 200'000, "2024-03-05", 70); });
  rig.deliver();
  ASSERT_EQ(store->storedBlocks().size(), 3u);
  EXPECT_TRUE(store->streamObservationDays().at(7).sharesWith(before.at(7)));
  EXPECT_TRUE(store->streamObservationDays().at(8).sharesWith(before.at(8)));

  // A block of stream 8 on an earlier day: its days change, 7's stay shared.
  rig.write([](Connection& c) {
    insertDayBlock(c, kMarch5 - 2 * 86'400'000, kMarch5 - 2 * 86'400'000 + 60'000, "2024-03-03", 80);
  });
  rig.deliver();
  EXPECT_EQ(store->streamObservationDays().at(8), (std::vector<std::string>{"2024-03-05", "2024-03-03"}));
  EXPECT_FALSE(store->streamObservationDays().at(8).sharesWith(before.at(8)));
  EXPECT_TRUE(store->streamObservationDays().at(7).sharesWith(before.at(7)));
  EXPECT_EQ(store->streamObservationDays().at(7), (std::vector<std::string>{"2024-03-05", "2024-03-04"}));
}

TEST(DayStore, SnapshotSourcesHoldTheBlocksThingsAndFollowCommits) {
  StoreTestRig rig;
  QueryLog log;
  auto store = makeDayStore(rig, log, false);
  EXPECT_EQ(store->snapshotSources(), DaySnapshotSources::empty());
  rig.write([](Connection& c) {
    c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (70, 'file:a', 'a', 'file')");
    c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (71, 'file:b', 'b', 'file')");
    insertDayBlock(c, kMarch5 + 1000, kMarch5 + 61'000, "2024-03-05", 70);
    insertDayBlock(c, kMarch5 - 86'400'000, kMarch5 - 86'340'000, "2024-03-04", 71);
  });
  store->observe();
  rig.deliver();
  ASSERT_EQ(store->snapshotSources().things.size(), 1u);
  EXPECT_EQ(store->snapshotSources().things.at(70).label, "a");
  Announcements announced;
  announced.follow(*store);
  // A renamed thing of the day reaches the sources alone.
  rig.write([](Connection& c) { c.run("UPDATE things SET label = 'a2' WHERE id = 70"); });
  rig.deliver();
  EXPECT_EQ(store->snapshotSources().things.at(70).label, "a2");
  EXPECT_EQ(announced.counts[DayStore::Field::snapshotSources], 1);
  EXPECT_EQ(announced.total(), 1);
  // The live day snapshot reads the same values through the reader.
  const DayStoreSnapshotReader reader(*store);
  EXPECT_EQ(reader.day(), "2024-03-05");
  EXPECT_EQ(&reader.snapshotSources(), &store->snapshotSources());
  EXPECT_EQ(reader.blocks(kDayStoreNow).size(), 1u);
}

TEST(DayStore, CoverageIsKnownOnlyForABegunDayInsideTheRecord) {
  const Calendar utc = Calendar::utc();
  const std::int64_t since = kMarch5 - 86'400'000;  // 2024-03-04 00:00
  struct Case {
    const char* day;
    std::optional<std::int64_t> since;
    DayCoverage::Availability expected;
  };
  const Case cases[] = {
      {"2024-03-05", since, DayCoverage::Availability::known},
      {"2024-03-04", since, DayCoverage::Availability::known},
      {"2024-03-03", since, DayCoverage::Availability::unknown},  // before the record
      {"2024-03-06", since, DayCoverage::Availability::unknown},  // tomorrow
      {"2024-03-05", std::nullopt, DayCoverage::Availability::unknown},
      {"not a day", since, DayCoverage::Availability::unknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dayCoverageAvailability(c.day, utc, c.since, kDayStoreNow), c.expected) << c.day;
}

LiveBlock openBlockAt(std::int64_t start) {
  LiveBlock live;
  live.start = start;
  live.appName = "Browser";
  live.bundleID = "org.browser";
  live.category = "Research";
  live.activityType = "browsing";
  return live;
}

TEST(DayStore, OpenBlockAnnouncesOnlyChanges) {
  StoreTestRig rig;
  QueryLog log;
  auto store = makeDayStore(rig, log, false);
  Announcements announced;
  announced.follow(*store);
  store->setOpenBlock(std::nullopt);
  EXPECT_EQ(announced.total(), 0);
  store->setOpenBlock(openBlockAt(kMarch5 + 1000));
  store->setOpenBlock(openBlockAt(kMarch5 + 1000));
  EXPECT_EQ(announced.counts[DayStore::Field::openBlock], 1);
  store->setOpenBlock(std::nullopt);
  EXPECT_EQ(announced.counts[DayStore::Field::openBlock], 2);
  store->setPendingUnobservedIntervals({{1, 2}});
  store->setPendingUnobservedIntervals({{1, 2}});
  store->setPendingUnobservedIntervals({{1, 3}});
  EXPECT_EQ(announced.counts[DayStore::Field::pendingUnobservedIntervals], 2);
}

TEST(DayStore, DegradedIntervalAnnouncesAMovingEndOnlyOnTheMinute) {
  StoreTestRig rig;
  QueryLog log;
  auto store = makeDayStore(rig, log, false);
  Announcements announced;
  announced.follow(*store);
  const std::int64_t ten = kMarch5 + 10 * 3'600'000;  // 10:00:00
  store->setOpenDegradedInterval(std::nullopt);
  EXPECT_EQ(announced.total(), 0);
  store->setOpenDegradedInterval(DayCoverage::Interval{ten - 60'000, ten + 5'000});
  EXPECT_EQ(announced.counts[DayStore::Field::openDegradedInterval], 1);
  store->setOpenDegradedInterval(DayCoverage::Interval{ten - 60'000, ten + 59'000});
  EXPECT_EQ(announced.counts[DayStore::Field::openDegradedInterval], 1);
  EXPECT_EQ(store->openDegradedInterval()->end, ten + 5'000);  // the older end stays
  store->setOpenDegradedInterval(DayCoverage::Interval{ten - 60'000, ten + 60'000});
  EXPECT_EQ(announced.counts[DayStore::Field::openDegradedInterval], 2);
  EXPECT_EQ(store->openDegradedInterval()->end, ten + 60'000);
  store->setOpenDegradedInterval(DayCoverage::Interval{ten, ten + 60'001});  // a new start: at once
  EXPECT_EQ(announced.counts[DayStore::Field::openDegradedInterval], 3);
  store->setOpenDegradedInterval(std::nullopt);
  EXPECT_EQ(announced.counts[DayStore::Field::openDegradedInterval], 4);
}

TEST(DayStore, BlocksShowTodaysOpenBlockAndHideYesterdays) {
  StoreTestRig rig;
  QueryLog log;
  rig.write([](Connection& c) { insertDayBlock(c, kMarch5 + 1000, kMarch5 + 5000, "2024-03-05"); });
  auto store = makeDayStore(rig, log, false);
  store->observe();
  rig.deliver();
  store->setOpenBlock(openBlockAt(kMarch5 - 2 * 60'000));  // 23:58 yesterday
  EXPECT_EQ(store->blocks(kDayStoreNow), store->storedBlocks());
  EXPECT_FALSE(store->composedOpenBlock(kDayStoreNow));
  store->setOpenBlock(openBlockAt(kMarch5 + 6000));
  const auto shown = store->blocks(kDayStoreNow);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown.back().start, kMarch5 + 6000);
  EXPECT_EQ(shown.back().end, kDayStoreNow);
  EXPECT_EQ(shown.back().id, 0);
  EXPECT_EQ(store->composedOpenBlock(kDayStoreNow), shown.back());
}

}  // namespace
}  // namespace orlune
