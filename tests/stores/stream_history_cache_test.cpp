#include "stores/stream_history_cache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "database/days/day_key.h"
#include "database/sql/database_queue.h"
#include "database/sql/read_connection_pool.h"
#include "model/day/snapshot_stream_ownership_reader.h"
#include "model/planning/hold_attainment_updater.h"
#include "model/streams/stream_observation_history.h"
#include "model/streams/stream_ownership.h"
#include "store_test_support.h"
#include "stores/day_key_calendar.h"
#include "stores/day_store_snapshot.h"
#include "stream_history_fixture.h"
#include "testing/streams/stream_model_wiring.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

using testing::StoreTestRig;

TEST(StreamHistoryCache, EveryDayReadsAsTheFullReadEvenAfterEachKindOfChange) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  StreamHistoryCache kept;
  queue.read([](Connection& c) {
    // The fixture exercises what it means to: streams whose history is
    // attributed block by block, and some not at all.
    const auto fresh = DayStoreSnapshot::fetch(c, cacheDay(kCacheDays - 1), Calendar::utc(), kCacheNow);
    EXPECT_EQ(StreamObservationHistory::fetchAll(c, cacheDay(kCacheDays - 1), *fresh.ownership).size(), 4u);
    EXPECT_FALSE(fresh.streamObservationDays.empty());
    EXPECT_EQ(fresh.ownership->owner(18, cacheBlockStart(3, 0), cacheBlockStart(3, 0)), std::nullopt);
    return 0;
  });
  auto before = expectEveryDayEqual(queue, kept);
  EXPECT_EQ(kept.dayCount(), static_cast<std::size_t>(kCacheDays));

  // Each change, one after another, with every day read between them.
  const auto changes = cacheHistoryChanges();
  for (const auto& [change, write] : changes) {
    SCOPED_TRACE(change);
    queue.write(write);
    auto after = expectEveryDayEqual(queue, kept);
    EXPECT_TRUE(after != before) << "the change is seen on no day";
    before = std::move(after);
  }
}

// A day's snapshot holds the history of the streams the day shows, not of
// every stream ever observed: a stream of earlier days only is left out.
TEST(StreamHistoryCache, ADayHoldsTheHistoryOfItsOwnStreamsOnly) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  // The last day: only stream 1's things (and one of no stream).
  queue.write([](Connection& c) {
    c.runWith("UPDATE blocks SET thing_id = CASE WHEN id % 2 = 0 THEN 3 ELSE 25 END WHERE day = ?",
              cacheDay(kCacheDays - 1));
  });
  StreamHistoryCache kept;
  for (StreamHistoryCache* cache : {static_cast<StreamHistoryCache*>(nullptr), &kept}) {
    const auto last = queue.read([&](Connection& c) {
      return DayStoreSnapshot::fetch(c, cacheDay(kCacheDays - 1), Calendar::utc(), kCacheNow, cache);
    });
    ASSERT_EQ(last.streams.size(), 1u);
    EXPECT_EQ(last.streams[0].id, 1);
    ASSERT_EQ(last.streamObservationDays.size(), 1u);
    // Stream 1's every day up to the last, newest first, as the full read has them.
    const auto full = queue.read([](Connection& c) {
      return StreamObservationHistory::fetchAll(c, cacheDay(kCacheDays - 1),
                                                StreamOwnershipSnapshot::load(c));
    });
    EXPECT_EQ(last.streamObservationDays.at(1), full.at(1).days);
    EXPECT_EQ(last.streams[0].itemCount, full.at(1).itemCount);
    EXPECT_GT(full.size(), 1u) << "the other streams were observed on earlier days";
  }
}

// Reading a day again after a change of its own blocks (as every recorded
// window switch makes on today) adds up that day alone, whatever the
// length of the history before it; a change on an earlier day adds them
// all up again. Each read equals the full read.
TEST(StreamHistoryCache, ReadingADayAgainAddsUpOnlyTheDaysThatChanged) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  StreamHistoryCache kept;
  const std::string last = cacheDay(kCacheDays - 1);
  const auto addBlock = [&](int day, int block) {
    queue.write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id) VALUES (?, ?, 'Editor', 'e', 'Development', 'other', ?, ?)",
          cacheBlockStart(day, block), cacheBlockStart(day, block) + 60'000, cacheDay(day), block % 27 + 1);
    });
  };
  expectKeptEqualsFresh(queue, kept, last);
  EXPECT_EQ(kept.daysAddedUp(), static_cast<std::size_t>(kCacheDays));
  for (int block = 30; block < 34; ++block) {
    addBlock(kCacheDays - 1, block);
    expectKeptEqualsFresh(queue, kept, last);
    EXPECT_EQ(kept.daysAddedUp(), 1u) << block;
  }
  // A day after the last one read adds itself.
  addBlock(kCacheDays, 1);
  expectKeptEqualsFresh(queue, kept, cacheDay(kCacheDays));
  EXPECT_EQ(kept.daysAddedUp(), 2u);
  addBlock(kCacheDays - 11, 40);
  expectKeptEqualsFresh(queue, kept, cacheDay(kCacheDays));
  EXPECT_EQ(kept.daysAddedUp(), static_cast<std::size_t>(kCacheDays + 1));
  // An earlier day after a later one adds up its days again.
  expectKeptEqualsFresh(queue, kept, cacheDay(5));
  EXPECT_EQ(kept.daysAddedUp(), 6u);
}

// A window switch stores a block on today: the streams' lists of days are
// the same as before, and the read hands out the very lists it handed out
// before (the day store then compares them without going over their
// days). A stream whose days change gets a list of its own, as the full
// read has it.
TEST(StreamHistoryCache, AReadAgainHandsOutTheSameListsForStreamsWhoseDaysStayed) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  StreamHistoryCache kept;
  const int lastDay = kCacheDays - 1;
  const std::string last = cacheDay(lastDay);
  const auto read = [&](const std::string& day) {
    return queue.read(
        [&](Connection& c) { return DayStoreSnapshot::fetch(c, day, Calendar::utc(), kCacheNow, &kept); });
  };
  const auto addBlock = [&](int day, int block, int thing) {
    queue.write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id) VALUES (?, ?, 'Editor', 'e', 'Development', 'other', ?, ?)",
          cacheBlockStart(day, block), cacheBlockStart(day, block) + 60'000, cacheDay(day), thing);
    });
  };
  const DayStoreSnapshot before = read(last);
  ASSERT_GE(before.streamObservationDays.size(), 2u);
  // Thing 1 is stream 1's outright, and stream 1 worked on the last day.
  ASSERT_TRUE(before.streamObservationDays.contains(1));
  addBlock(lastDay, 30, 1);
  const DayStoreSnapshot after = expectKeptEqualsFresh(queue, kept, last);
  const DayStoreSnapshot again = read(last);
  EXPECT_EQ(again, after);
  for (const auto& [stream, days] : before.streamObservationDays) {
    SCOPED_TRACE(stream);
    ASSERT_TRUE(again.streamObservationDays.contains(stream));
    EXPECT_TRUE(again.streamObservationDays.at(stream).sharesWith(days));
  }

  // Stream 1 works on the day after: its list there is new, leads with
  // that day and goes on with the ones before.
  const std::string next = cacheDay(kCacheDays);
  addBlock(kCacheDays, 1, 1);
  expectKeptEqualsFresh(queue, kept, next);
  const DayStoreSnapshot following = read(next);
  ASSERT_TRUE(following.streamObservationDays.contains(1));
  const SharedDayList& grown = following.streamObservationDays.at(1);
  EXPECT_FALSE(grown.sharesWith(before.streamObservationDays.at(1)));
  ASSERT_EQ(grown.size(), before.streamObservationDays.at(1).size() + 1);
  EXPECT_EQ(grown.days().front(), next);
  EXPECT_TRUE(std::equal(grown.begin() + 1, grown.end(), before.streamObservationDays.at(1).begin()));

  // A block on an earlier day adds that day to a stream's list: the lists
  // are made again, each as the full read has it.
  addBlock(3, 30, 9);
  expectKeptEqualsFresh(queue, kept, last);
  expectKeptEqualsFresh(queue, kept, next);
}

// Linking a recorded block makes a new ownership revision that owns few
// things otherwise: a member's support time moves on, a new thing joins a
// stream. The kept days of the other things stay: reading the day again
// adds up that day alone, and every day still reads as the full read.
TEST(StreamHistoryCache, ANewOwnershipOfAFewThingsKeepsTheOtherDays) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  StreamHistoryCache kept;
  const std::string last = cacheDay(kCacheDays - 1);
  expectKeptEqualsFresh(queue, kept, last);
  ASSERT_EQ(kept.daysAddedUp(), static_cast<std::size_t>(kCacheDays));
  const auto link = [&](int block, int thing) {
    queue.write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id) VALUES (?, ?, 'Editor', 'e', 'Development', 'other', ?, ?)",
          cacheBlockStart(kCacheDays - 1, block), cacheBlockStart(kCacheDays - 1, block) + 60'000, last,
          thing);
      c.runWith(
          "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) "
          "VALUES (1, ?, 'anchor', ?) ON CONFLICT(stream_id, thing_id) DO UPDATE SET "
          "last_supported_ts = excluded.last_supported_ts",
          thing, cacheBlockStart(kCacheDays - 1, block) + 60'000);
    });
  };
  link(30, 3);  // a member of one stream, its support time moved on
  expectKeptEqualsFresh(queue, kept, last);
  EXPECT_EQ(kept.daysAddedUp(), 1u);
  link(31, 24);  // a thing of no stream joins stream 1: its earlier days change too
  expectKeptEqualsFresh(queue, kept, last);
  link(32, 24);
  expectKeptEqualsFresh(queue, kept, last);
  EXPECT_EQ(kept.daysAddedUp(), 1u);
  EXPECT_EQ(kept.dayCount(), static_cast<std::size_t>(kCacheDays));
  expectEveryDayEqual(queue, kept);
}

// What a write transaction reads is not kept: after it rolls back, the
// days read as they are stored.
TEST(StreamHistoryCache, AWriteThatRollsBackLeavesNothingKept) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  StreamHistoryCache kept;
  expectKeptEqualsFresh(queue, kept, cacheDay(kCacheDays - 1));
  struct RollBack {};
  EXPECT_THROW(queue.write([&](Connection& c) {
    c.run("DELETE FROM stream_membership WHERE stream_id = 1");
    c.runWith("DELETE FROM blocks WHERE day = ?", cacheDay(3));
    const auto inside =
        DayStoreSnapshot::fetch(c, cacheDay(kCacheDays - 1), Calendar::utc(), kCacheNow, &kept);
    EXPECT_EQ(inside, DayStoreSnapshot::fetch(c, cacheDay(kCacheDays - 1), Calendar::utc(), kCacheNow));
    EXPECT_FALSE(inside.streamObservationDays.contains(1));
    throw RollBack{};
  }),
               RollBack);
  expectEveryDayEqual(queue, kept);
}

// The passes that take the stored ownership from what the readers keep
// (the rollups, the day facts, hold attainment) get the stored one: inside
// a write after each kind of change, the write's own change included, and
// in the reads between, where every one of them is handed the one kept
// snapshot while the ownership is unchanged.
TEST(StreamHistoryCache, PassesTakeTheStoredOwnershipFromTheKeptOne) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  StreamHistoryCache kept;
  const SnapshotStreamOwnershipReader rollupOwnership(&kept);
  const auto readKept = [&] {
    return queue.read([&](Connection& c) {
      const auto shared = kept.ownership(c);
      EXPECT_EQ(*shared, StreamOwnershipSnapshot::load(c));
      EXPECT_EQ(rollupOwnership.load(c), shared);
      EXPECT_EQ(HoldAttainmentUpdater::loadContext(c, &kept).ownership, shared);
      return shared;
    });
  };
  const auto first = readKept();
  EXPECT_EQ(readKept(), first);
  for (const auto& [change, write] : cacheHistoryChanges()) {
    SCOPED_TRACE(change);
    queue.write([&](Connection& c) {
      write(c);
      const auto inside = StreamOwnershipSnapshot::load(c);
      EXPECT_EQ(*kept.ownership(c), inside);
      const auto rollups = rollupOwnership.load(c);
      const auto* taken = dynamic_cast<const StreamOwnershipSnapshot*>(rollups.get());
      ASSERT_NE(taken, nullptr);
      EXPECT_EQ(*taken, inside);
      EXPECT_EQ(*HoldAttainmentUpdater::loadContext(c, &kept).ownership, inside);
    });
    const auto after = readKept();
    EXPECT_EQ(readKept(), after);
  }
}

// A few linked days of a heavy user's history: the linker's own ownership,
// every day read both ways, before and after a block on the last day.
TEST(StreamHistoryCache, LinkedDaysOfAYearReadAsTheFullRead) {
  testing::YearHistoryCopy year(testing::YearHistoryShape::small());
  auto queue = DatabaseQueue::open(year.path());
  const auto calendar = testing::yearHistoryCalendar();
  const std::int64_t now =
      static_cast<std::int64_t>(calendar.dayInterval(calendar.instantOf(2030, 1, 1)).start);
  testing::StreamModelWiring wiring(*queue, calendar, [now] { return now; });
  ASSERT_TRUE(wiring.linker.relinkIfInputsChanged());
  StreamHistoryCache kept;
  const auto readAll = [&] {
    for (const std::string& day : year.summary().days) {
      queue->read([&](Connection& c) {
        const auto fresh = DayStoreSnapshot::fetch(c, day, calendar, now);
        EXPECT_FALSE(fresh.streamObservationDays.empty()) << day;
        EXPECT_EQ(DayStoreSnapshot::fetch(c, day, calendar, now, &kept), fresh) << day;
        return 0;
      });
    }
  };
  readAll();
  queue->write([&](Connection& c) {
    c.runWith(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, thing_id)\n"
        "SELECT MAX(end_ts) + 1000, MAX(end_ts) + 61000, 'Code', 'com.example.code', 'Development', 'other', "
        "?, (SELECT thing_id FROM stream_membership ORDER BY stream_id DESC, thing_id LIMIT 1) FROM blocks",
        year.summary().lastDay);
  });
  readAll();
}

// Holds a history being read ahead (StreamHistoryCache::prepare) on a
// reader of its own, stopped in its first statement, until released.
class HeldReadAhead {
 public:
  HeldReadAhead(ReadConnectionPool& readers, StreamHistoryCache& kept, std::string upToDay)
      : thread_([&readers, &kept, day = std::move(upToDay), this] {
          readers.read([&](Connection& c) {
            const auto ownership = kept.ownership(c);
            sqlite3_progress_handler(c.handle(), 1, &HeldReadAhead::hold, this);
            kept.prepare(c, day, ownership);
            sqlite3_progress_handler(c.handle(), 0, nullptr, nullptr);
          });
        }) {}
  ~HeldReadAhead() {
    release();
    thread_.join();
  }
  HeldReadAhead(const HeldReadAhead&) = delete;
  HeldReadAhead& operator=(const HeldReadAhead&) = delete;

  bool waitUntilHeld() { return entered_.wait_for(std::chrono::seconds(30)) == std::future_status::ready; }
  void release() {
    if (released_) return;
    released_ = true;
    release_.set_value();
  }

 private:
  static int hold(void* self) {
    auto* held = static_cast<HeldReadAhead*>(self);
    if (!held->holding_) {
      held->holding_ = true;
      held->entering_.set_value();
      held->releasing_.wait();
    }
    return 0;
  }
  std::promise<void> entering_;
  std::future<void> entered_ = entering_.get_future();
  std::promise<void> release_;
  std::shared_future<void> releasing_ = release_.get_future().share();
  bool holding_ = false;  // on the reader's thread only
  bool released_ = false;
  std::thread thread_;
};

// At launch the whole history is read ahead under the cache's lock while
// the day page reads its day: the day's ownership is the one kept for the
// read ahead, and a day that shows no stream (today before anything was
// recorded) is read without waiting for the history. A day with streams
// then reads as the full read.
TEST(StreamHistoryCache, ADayWithoutStreamsIsReadWhileTheHistoryIsReadAhead) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  auto readers = ReadConnectionPool::open(rig.database.path());
  StreamHistoryCache kept;
  const std::string empty = cacheDay(kCacheDays + 3);
  std::shared_ptr<const StreamOwnershipSnapshot> keptOwnership;
  std::future<DayStoreSnapshot> day;
  {
    HeldReadAhead readAhead(*readers, kept, cacheDay(kCacheDays - 1));
    ASSERT_TRUE(readAhead.waitUntilHeld());
    day = std::async(std::launch::async, [&] {
      return queue.read([&](Connection& c) {
        keptOwnership = kept.ownership(c);
        return DayStoreSnapshot::fetch(c, empty, Calendar::utc(), kCacheNow, &kept);
      });
    });
    EXPECT_EQ(day.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "the day waited for the history read ahead";
  }
  const auto snapshot = day.get();
  EXPECT_TRUE(snapshot.streams.empty());
  EXPECT_EQ(snapshot.ownership, keptOwnership);
  EXPECT_EQ(kept.dayCount(), static_cast<std::size_t>(kCacheDays));
  expectKeptEqualsFresh(queue, kept, empty);
  const auto last = expectKeptEqualsFresh(queue, kept, cacheDay(kCacheDays - 1));
  EXPECT_FALSE(last.streamObservationDays.empty());
  EXPECT_EQ(kept.daysAddedUp(), static_cast<std::size_t>(kCacheDays));
  EXPECT_EQ(queue.read([&](Connection& c) { return kept.ownership(c); }), keptOwnership);
}

// The ownership's facts as maps, whatever their layout.
void expectSameOwnership(const StreamOwnershipSnapshot& kept, const StreamOwnershipSnapshot& full) {
  EXPECT_EQ(kept.candidatesByThing(), full.candidatesByThing());
  EXPECT_EQ(kept.fallbackByThing(), full.fallbackByThing());
  EXPECT_EQ(kept.unguessedBeforeByThing(), full.unguessedBeforeByThing());
  EXPECT_EQ(kept.soleStreamByThing(), full.soleStreamByThing());
  EXPECT_TRUE(kept == full);
  EXPECT_TRUE(full == kept);
}

// The launch's day reads, its read ahead and its passes ask for the same
// ownership at once, each on a connection of its own: it is read once and
// shared, also after a change of it.
TEST(StreamHistoryCache, ReadsOfOneOwnershipAtOnceReadItOnce) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  constexpr int kReaders = 4;
  std::vector<std::unique_ptr<ReadConnectionPool>> pools;
  for (int i = 0; i < kReaders; ++i) pools.push_back(ReadConnectionPool::open(rig.database.path()));
  StreamHistoryCache kept;
  const auto readAtOnce = [&] {
    std::latch start(kReaders);
    std::vector<std::future<std::shared_ptr<const StreamOwnershipSnapshot>>> reads;
    for (auto& pool : pools)
      reads.push_back(std::async(std::launch::async, [&start, &kept, pool = pool.get()] {
        return pool->read([&](Connection& c) {
          // Each reader's transaction has begun before any of them asks.
          (void)c.queryExists("SELECT 1 FROM stream_membership LIMIT 1");
          start.arrive_and_wait();
          return kept.ownership(c);
        });
      }));
    std::vector<std::shared_ptr<const StreamOwnershipSnapshot>> read;
    for (auto& one : reads) read.push_back(one.get());
    return read;
  };
  const auto first = readAtOnce();
  EXPECT_EQ(kept.ownershipsRead(), 1u);
  for (const auto& one : first) EXPECT_EQ(one, first.front());

  queue.write([](Connection& c) { c.run("DELETE FROM stream_membership WHERE thing_id = 5"); });
  const auto second = readAtOnce();
  EXPECT_EQ(kept.ownershipsRead(), 2u);
  for (const auto& one : second) EXPECT_EQ(one, second.front());
  EXPECT_NE(second.front(), first.front());
  expectSameOwnership(*second.front(),
                      queue.read([](Connection& c) { return StreamOwnershipSnapshot::load(c); }));
}

// A new ownership revision reads again the rows of the things its logged
// changes name and takes every other thing's facts from the kept snapshot;
// it reads everything again when a change may concern any thing or the log
// does not tell every change since. After each kind of change the
// ownership and every day equal the full read.
TEST(StreamHistoryCache, ANewOwnershipReadsTheThingsItsChangesNameAndEqualsTheFullLoad) {
  constexpr std::size_t whole = StreamHistoryCache::kOwnershipReadWhole;
  const std::vector<std::tuple<const char*, std::size_t, std::function<void(Connection&)>>> changes = {
      {"a member's support time moved on", 1,
       [](Connection& c) {
         c.run("UPDATE stream_membership SET last_supported_ts = last_supported_ts + 5 WHERE thing_id = 3");
       }},
      {"a new member", 1,
       [](Connection& c) {
         c.run(
             "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) "
             "VALUES (2, 21, 'anchor', 0)");
       }},
      {"a member gone", 1, [](Connection& c) { c.run("DELETE FROM stream_membership WHERE thing_id = 5"); }},
      {"a membership moved to another thing", 2,
       [](Connection& c) { c.run("UPDATE stream_membership SET thing_id = 26 WHERE thing_id = 6"); }},
      {"new evidence for a thing of no stream", 1,
       [](Connection& c) {
         c.runWith(
             "INSERT INTO stream_membership_evidence (stream_id, thing_id, method, interval_start, "
             "interval_end, evidence, ts) VALUES (2, 22, 'sieve', ?, ?, 'seen', 0)",
             cacheBlockStart(0, 0), cacheBlockStart(40, 0));
       }},
      {"evidence gone", 1,
       [](Connection& c) {
         c.run("DELETE FROM stream_membership_evidence WHERE thing_id = 14 AND stream_id = 3");
       }},
      {"blocks on evidence intervals' starts", 1,
       [](Connection& c) {
         c.execute(
             "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
             "thing_id) SELECT interval_start, interval_start + 1000, 'Editor', 'e', 'Development', 'other', "
             "'2024-05-' || printf('%02d', row_number() OVER (ORDER BY id)), thing_id "
             "FROM stream_membership_evidence WHERE stream_id = 4 AND thing_id = 13");
       }},
      {"an unlinked thing's key changed", 1,
       [](Connection& c) { c.run("UPDATE things SET identity_key = 'doc:18-renamed' WHERE id = 18"); }},
      {"a new thing while unlinks stand", 1,
       [](Connection& c) {
         c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (40, 'doc:18', 'Doc 18', 'doc')");
       }},
      {"an unlink pinned", whole,
       [](Connection& c) {
         c.runWith("INSERT INTO pins (kind, payload, created_ts) VALUES ('unlink', ?, 3)",
                   std::string(R"({"anchor":"repo:1","thing":"doc:2"})"));
       }},
      {"the revision renewed without a logged change, as an erase renews it", whole,
       [](Connection& c) { c.run("UPDATE stream_ownership_revisions SET revision = random()"); }},
      {"more changes than the log keeps", whole,
       [](Connection& c) {
         for (int i = 0; i < 4100; ++i)
           c.run("UPDATE stream_membership SET last_supported_ts = last_supported_ts + 1 WHERE thing_id = 7");
       }},
  };
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  StreamHistoryCache kept;
  expectEveryDayEqual(queue, kept);
  for (const auto& [change, thingsRead, write] : changes) {
    SCOPED_TRACE(change);
    queue.write(write);
    queue.read([&](Connection& c) {
      const auto ownership = kept.ownership(c);
      EXPECT_EQ(kept.thingsReadByLastOwnership(), thingsRead);
      expectSameOwnership(*ownership, StreamOwnershipSnapshot::load(c));
      return 0;
    });
    expectEveryDayEqual(queue, kept);
  }
}

// A snapshot read again over a few things compares with the one it was
// derived from over those things only, and says what the full comparison
// says: equal when their rows were written again as they were, not when
// they changed.
TEST(StreamHistoryCache, ADerivedOwnershipComparesWithItsBaseAsTheFullComparisonDoes) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  StreamHistoryCache kept;
  auto previous = queue.read([&](Connection& c) { return kept.ownership(c); });
  std::vector<std::shared_ptr<const StreamOwnershipSnapshot>> earlierOnes;
  for (const char* write :
       {"UPDATE stream_membership SET last_supported_ts = last_supported_ts WHERE thing_id = 3",
        "UPDATE stream_membership SET last_supported_ts = 7 WHERE thing_id = 3",
        "UPDATE stream_membership_evidence SET ts = ts WHERE thing_id = 15",
        "UPDATE stream_membership_evidence SET interval_end = interval_end + 1 "
        "WHERE thing_id = 15 AND stream_id = 4",
        "DELETE FROM stream_membership WHERE thing_id = 28",
        "UPDATE stream_membership SET last_supported_ts = 7 WHERE thing_id = 3",
        "UPDATE stream_membership SET last_supported_ts = 3 WHERE thing_id = 3"}) {
    SCOPED_TRACE(write);
    queue.write([&](Connection& c) { c.run(write); });
    const auto [next, full] = queue.read([&](Connection& c) {
      auto next = kept.ownership(c);
      return std::pair(next, StreamOwnershipSnapshot::load(c));
    });
    ASSERT_NE(kept.thingsReadByLastOwnership(), StreamHistoryCache::kOwnershipReadWhole);
    EXPECT_EQ(*next == *previous, full == *previous);
    EXPECT_EQ(*previous == *next, full == *previous);
    // Snapshots a few revisions back compare over the things read since.
    for (const auto& earlier : earlierOnes) {
      EXPECT_EQ(*next == *earlier, full == *earlier);
      EXPECT_EQ(*earlier == *next, full == *earlier);
    }
    expectSameOwnership(*next, full);
    earlierOnes.push_back(previous);
    previous = next;
  }
}

// The day store reads the same day again after every change, as recording
// goes on: each read with what is kept equals a fresh read, and after a new
// block of the day the week's other days' totals are taken from what was
// kept instead of being read again.
TEST(StreamHistoryCache, TheDayAndItsWeekReadAsTheFullReadAfterEachStepOfRecording) {
  StoreTestRig rig;
  DatabaseQueue& queue = rig.database.queue();
  queue.write(writeCacheHistory);
  StreamHistoryCache kept;
  // The last day is a Tuesday: its week's Monday holds blocks too.
  ASSERT_EQ(weekBounds(cacheDay(kCacheDays - 1))->weekStart, cacheDay(kCacheDays - 2));
  const auto addBlock = [](int day, int block, int thing, std::int64_t length) {
    return [=](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id) "
          "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', ?, ?)",
          cacheBlockStart(day, block), cacheBlockStart(day, block) + length, cacheDay(day), thing);
    };
  };
  struct Step {
    const char* change;
    std::function<void(Connection&)> write;
    int day;                    // read after the change
    std::size_t otherDaysRead;  // how many of the week's days besides the read one are read again
  };
  const int last = kCacheDays - 1;
  const std::vector<Step> steps = {
      {"the first read", [](Connection&) {}, last, 1},
      {"a new block of the day", addBlock(last, 40, 1, 120'000), last, 0},
      {"another block of the day, of another stream", addBlock(last, 41, 9, 90'000), last, 0},
      {"the day's last block extended",
       [](Connection& c) {
         c.run("UPDATE blocks SET end_ts = end_ts + 600000 WHERE id = (SELECT MAX(id) FROM blocks)");
       },
       last, 0},
      {"a block on an earlier day of the week", addBlock(last - 1, 40, 10, 300'000), last, 1},
      {"a new member, on blocks of an earlier day of the week",
       [](Connection& c) {
         c.run(
             "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) "
             "VALUES (2, 21, 'anchor', 0)");
       },
       last, 1},
      {"a stream renamed", [](Connection& c) { c.run("UPDATE streams SET name = 'Renamed' WHERE id = 1"); },
       last, 0},
      {"two streams merged",
       [](Connection& c) {
         c.run("UPDATE stream_membership SET stream_id = 1 WHERE stream_id = 2");
         c.run("DELETE FROM streams WHERE id = 2");
       },
       last, 1},
      {"a block of an earlier day of the week gone",
       [](Connection& c) {
         c.runWith("DELETE FROM blocks WHERE day = ? AND thing_id = 10", cacheDay(kCacheDays - 2));
       },
       last, 1},
      {"the day rolled over, its first block", addBlock(last + 1, 0, 3, 60'000), last + 1, 1},
      {"the next block of the new day", addBlock(last + 1, 1, 4, 60'000), last + 1, 0},
      {"the next week's first block", addBlock(last + 6, 0, 9, 60'000), last + 6, 0},
  };
  DayStoreSnapshot before;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    queue.write(step.write);
    const auto after = expectKeptEqualsFresh(queue, kept, cacheDay(step.day));
    EXPECT_FALSE(after.weeklyStreams.empty());
    EXPECT_TRUE(after != before) << "the change is not seen";
    EXPECT_EQ(kept.dayTotals().daysReadByLast(), step.otherDaysRead);
    // The streams' member counts are read again only once the membership
    // (and with it the ownership) changed.
    for (const std::string_view blocksOnly : {"a new block of the day", "the day's last block extended",
                                              "a block on an earlier day of the week", "a stream renamed"})
      if (step.change == blocksOnly) {
        EXPECT_EQ(kept.memberCounts().streamsReadByLast(), 0u);
      }
    before = after;
  }
}

}  // namespace
}  // namespace orlune
