#include "stores/thing_store.h"

#include <gtest/gtest.h>

#include <mutex>

#include "store_test_support.h"
#include "stores/thing_summaries.h"

namespace orlune {
namespace {

using testing::StoreTestRig;

constexpr std::int64_t kThingPageTenAm = 1709632800000;  // 2024-03-05T10:00Z
constexpr std::int64_t kThingPageMinuteMs = 60'000;

std::int64_t insertThing(Connection& c, std::int64_t id, const std::string& label) {
  c.runWith("INSERT INTO things (id, identity_key, label, kind) VALUES (?, ?, ?, 'document')", id,
            "doc:" + label, label);
  return id;
}

void insertThingBlock(Connection& c, std::int64_t thing, std::int64_t start, std::int64_t end,
                      const std::string& bundleID = "org.editor") {
  c.runWith(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, thing_id) "
      "VALUES (?, ?, 'Editor', ?, 'Development', 'other', '2024-03-05', ?)",
      start, end, bundleID, thing);
}

std::optional<ThingBlocksResponse> readThing(StoreTestRig& rig, std::int64_t thing, std::int64_t limit,
                                             const Calendar& calendar = Calendar::utc()) {
  return rig.database.queue().read(
      [&](Connection& c) { return fetchThingBlocks(c, thing, limit, {}, calendar); });
}

// Each case's blocks as (start, end) minute offsets after 10:00; the figures
// must be the same whether the thing's blocks all fit the list (summed in
// memory) or not (summed by the database).
TEST(ThingBlocksQuery, TotalsSessionsAndSpansAreTheSameSummedInMemoryOrByTheDatabase) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int64_t, std::int64_t>> spansMs;
    std::int64_t totalMs;
    std::int64_t sessions;
  };
  const std::int64_t m = kThingPageMinuteMs;
  const std::vector<Case> cases{
      {"a gap of exactly five minutes is one session", {{0, 10 * m}, {15 * m, 20 * m}}, 15 * m, 1},
      {"a gap a millisecond longer is two", {{0, 10 * m}, {15 * m + 1, 20 * m}}, 15 * m - 1, 2},
      {"the gap runs from the latest end so far",
       {{0, 30 * m}, {5 * m, 10 * m}, {34 * m, 40 * m}},
       30 * m + 5 * m + 6 * m,
       1},
      {"an empty block adds nothing but is a session", {{0, 10 * m}, {20 * m, 20 * m}}, 10 * m, 2},
      {"three runs", {{0, m}, {10 * m, 11 * m}, {20 * m, 21 * m}}, 3 * m, 3},
  };
  for (const Case& c : cases) {
    StoreTestRig rig;
    rig.write([&](Connection& db) {
      insertThing(db, 1, "Essay");
      for (const auto& [start, end] : c.spansMs)
        insertThingBlock(db, 1, kThingPageTenAm + start, kThingPageTenAm + end);
    });
    for (const std::int64_t limit : {std::int64_t{1}, std::int64_t{50}}) {
      const auto response = readThing(rig, 1, limit);
      ASSERT_TRUE(response) << c.name;
      EXPECT_EQ(response->thing.totalMs, c.totalMs) << c.name << ", limit " << limit;
      EXPECT_EQ(response->thing.sessions, c.sessions) << c.name << ", limit " << limit;
      EXPECT_EQ(response->thing.firstStart, kThingPageTenAm) << c.name;
      EXPECT_EQ(response->blocks.size(), std::min<std::size_t>(limit, c.spansMs.size())) << c.name;
      EXPECT_EQ(response->blockCount, static_cast<std::int64_t>(c.spansMs.size())) << c.name;
    }
  }
}

TEST(ThingBlocksQuery, ListsTheNewestBlocksButCountsEveryBlockOfTheThing) {
  StoreTestRig rig;
  const std::int64_t day = 86'400'000;
  rig.write([&](Connection& c) {
    insertThing(c, 1, "Essay");
    insertThing(c, 2, "Other");
    for (int i = 0; i < 5; ++i)
      insertThingBlock(c, 1, kThingPageTenAm + i * day, kThingPageTenAm + i * day + 10 * kThingPageMinuteMs);
    insertThingBlock(c, 2, kThingPageTenAm, kThingPageTenAm + kThingPageMinuteMs);
  });
  const auto response = readThing(rig, 1, 3);
  ASSERT_TRUE(response);
  ASSERT_EQ(response->blocks.size(), 3u);
  EXPECT_EQ(response->blocks[0].start, kThingPageTenAm + 4 * day);
  EXPECT_EQ(response->blocks[2].start, kThingPageTenAm + 2 * day);
  EXPECT_FALSE(response->blocks[0].engagement);
  EXPECT_EQ(response->thing.label, "Essay");
  EXPECT_EQ(response->thing.totalMs, 50 * kThingPageMinuteMs);
  EXPECT_EQ(response->thing.days, 5);
  EXPECT_EQ(response->thing.sessions, 5);
  EXPECT_EQ(response->thing.firstStart, kThingPageTenAm);
  EXPECT_EQ(response->thing.lastEnd, kThingPageTenAm + 4 * day + 10 * kThingPageMinuteMs);
  EXPECT_TRUE(response->streams.empty());
  EXPECT_FALSE(readThing(rig, 3, 3));
}

TEST(ThingBlocksQuery, DaysAreTheLocalDaysOfTheStarts) {
  // 04:50 and 05:05 UTC: one day in UTC, two in New York (23:50 and 00:05).
  const std::int64_t before = 1709614200000;  // 2024-03-05T04:50Z
  const std::int64_t after = 1709615100000;   // 2024-03-05T05:05Z
  StoreTestRig rig;
  rig.write([&](Connection& c) {
    insertThing(c, 1, "Essay");
    insertThingBlock(c, 1, before, before + kThingPageMinuteMs);
    insertThingBlock(c, 1, after, after + kThingPageMinuteMs);
  });
  const Calendar newYork = *Calendar::inZone("America/New_York");
  for (const std::int64_t limit : {std::int64_t{1}, std::int64_t{10}}) {
    EXPECT_EQ(readThing(rig, 1, limit)->thing.days, 1) << limit;
    EXPECT_EQ(readThing(rig, 1, limit, newYork)->thing.days, 2) << limit;
  }
}

struct ThingQueryLog {
  std::mutex mutex;
  int fetches = 0;
  StoreObservationHooks hooks() {
    return StoreObservationHooks{[this](StoreQuery query) {
      std::lock_guard lock(mutex);
      if (query == StoreQuery::selectedThing) ++fetches;
    }};
  }
};

struct ThingRig {
  StoreTestRig rig;
  ThingQueryLog log;
  ThingStore store{rig.context(), [] { return Calendar::utc(); }, log.hooks()};
  std::map<ThingStore::Field, int> announced;

  ThingRig() {
    store.addObserver([this](ThingStore::Field field) { ++announced[field]; });
    rig.write([](Connection& c) {
      insertThing(c, 1, "Essay");
      insertThing(c, 2, "Notes");
      insertThingBlock(c, 1, kThingPageTenAm, kThingPageTenAm + 10 * kThingPageMinuteMs);
      insertThingBlock(c, 2, kThingPageTenAm + 20 * kThingPageMinuteMs,
                       kThingPageTenAm + 25 * kThingPageMinuteMs);
    });
  }
};

TEST(ThingStore, SelectingShowsNoneUntilTheFirstFetchArrivesAndTheSameThingFetchesNothing) {
  ThingRig t;
  t.store.select(1);
  EXPECT_EQ(t.store.selectedThingID(), 1);
  EXPECT_FALSE(t.store.selectedThing());
  t.rig.deliver();
  ASSERT_TRUE(t.store.selectedThing());
  EXPECT_EQ(t.store.selectedThing()->thing.label, "Essay");
  EXPECT_EQ(t.log.fetches, 1);

  t.announced.clear();
  t.store.select(1);
  t.rig.deliver();
  EXPECT_EQ(t.log.fetches, 1);
  EXPECT_TRUE(t.announced.empty());

  t.store.select(2);
  EXPECT_FALSE(t.store.selectedThing());
  t.rig.deliver();
  EXPECT_EQ(t.store.selectedThing()->thing.label, "Notes");
  EXPECT_EQ(t.log.fetches, 2);

  t.store.select(std::nullopt);
  EXPECT_FALSE(t.store.isObserving());
  EXPECT_FALSE(t.store.selectedThingID());
  EXPECT_FALSE(t.store.selectedThing());
  t.rig.write([](Connection& c) {
    insertThingBlock(c, 2, kThingPageTenAm + 60 * kThingPageMinuteMs,
                     kThingPageTenAm + 61 * kThingPageMinuteMs);
  });
  t.rig.deliver();
  EXPECT_EQ(t.log.fetches, 2);
}

// The page tells "loading" from "no activity": hasLoaded says whether the
// response is the store's answer for the selection. Stopped while off
// screen, the store follows nothing; selected again it catches up, keeping
// what it shows until the new answer lands.
TEST(ThingStore, HasLoadedTellsLoadingFromNothingAndAStopFollowsNothingUntilSelectedAgain) {
  ThingRig t;
  t.store.select(3);  // a thing without blocks
  EXPECT_FALSE(t.store.hasLoaded());
  t.rig.deliver();
  EXPECT_TRUE(t.store.hasLoaded());
  EXPECT_FALSE(t.store.selectedThing());

  t.store.select(1);
  EXPECT_FALSE(t.store.hasLoaded());
  t.rig.deliver();
  EXPECT_TRUE(t.store.hasLoaded());
  ASSERT_TRUE(t.store.selectedThing());

  t.store.stopObserving();
  EXPECT_FALSE(t.store.isObserving());
  const int fetches = t.log.fetches;
  t.rig.write([](Connection& c) {
    insertThingBlock(c, 1, kThingPageTenAm + 90 * kThingPageMinuteMs,
                     kThingPageTenAm + 95 * kThingPageMinuteMs);
  });
  t.rig.deliver();
  EXPECT_EQ(t.log.fetches, fetches);
  const std::int64_t before = t.store.selectedThing()->thing.totalMs;

  t.store.select(1);
  EXPECT_TRUE(t.store.isObserving());
  EXPECT_TRUE(t.store.hasLoaded());  // the response shown stays meanwhile
  ASSERT_TRUE(t.store.selectedThing());
  t.rig.deliver();
  EXPECT_EQ(t.log.fetches, fetches + 1);
  EXPECT_EQ(t.store.selectedThing()->thing.totalMs, before + 5 * kThingPageMinuteMs);
}

TEST(ThingStore, FollowsCommitsAndShowsNoneOnceTheThingHasNoBlocks) {
  ThingRig t;
  t.store.select(1);
  t.rig.deliver();
  t.announced.clear();
  t.rig.write([](Connection& c) {
    insertThingBlock(c, 2, kThingPageTenAm + 60 * kThingPageMinuteMs,
                     kThingPageTenAm + 61 * kThingPageMinuteMs);
  });
  t.rig.deliver();
  EXPECT_TRUE(t.announced.empty());  // another thing's block changes nothing shown

  t.rig.write([](Connection& c) {
    insertThingBlock(c, 1, kThingPageTenAm + 30 * kThingPageMinuteMs,
                     kThingPageTenAm + 31 * kThingPageMinuteMs);
  });
  t.rig.deliver();
  EXPECT_EQ(t.announced[ThingStore::Field::selectedThing], 1);
  EXPECT_EQ(t.store.selectedThing()->blocks.size(), 2u);
  EXPECT_EQ(t.store.selectedThing()->thing.totalMs, 11 * kThingPageMinuteMs);

  t.rig.write([](Connection& c) { c.run("DELETE FROM blocks WHERE thing_id = 1"); });
  t.rig.deliver();
  EXPECT_EQ(t.store.selectedThingID(), 1);
  EXPECT_FALSE(t.store.selectedThing());
  t.rig.write(
      [](Connection& c) { insertThingBlock(c, 1, kThingPageTenAm, kThingPageTenAm + kThingPageMinuteMs); });
  t.rig.deliver();
  ASSERT_TRUE(t.store.selectedThing());
}

TEST(ThingStore, TheSetterAnnouncesOnlyADifferentResponse) {
  ThingRig t;
  ThingBlocksResponse response;
  response.thing.thingID = 1;
  t.store.setSelectedThing(std::nullopt);
  t.store.setSelectedThing(response);
  t.store.setSelectedThing(response);
  EXPECT_EQ(t.announced[ThingStore::Field::selectedThing], 1);
  response.blocks.emplace_back();
  t.store.setSelectedThing(response);
  EXPECT_EQ(t.announced[ThingStore::Field::selectedThing], 2);
}

TEST(ThingStore, AResponseThatArrivesAfterAnotherSelectionIsDropped) {
  ThingRig t;
  t.store.select(1);
  t.store.select(2);  // the first value of thing 1 still waits for the main thread
  t.rig.deliver();
  ASSERT_TRUE(t.store.selectedThing());
  EXPECT_EQ(t.store.selectedThing()->thing.thingID, 2);
}

}  // namespace
}  // namespace orlune
