#include "model/day/day_rollup_writer.h"

#include <gtest/gtest.h>

#include "day_test_history.h"
#include "fake_stream_ownership.h"
#include "model/day/day_block_reads.h"

namespace orlune {
namespace {

using testing::dayTestAt;
using testing::DayTestBlock;
using testing::FakeOwnership;
using testing::FakeStreamOwnershipReader;
using testing::insertDayTestBlock;
using testing::kDayTestHour;
using testing::MigratedTestDatabase;
using testing::RecordingDayFacts;

constexpr const char* kRollupMonday = "2024-03-04";
const std::string kZeroHours = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";

class DayRollupWriterTest : public ::testing::Test {
 protected:
  MigratedTestDatabase db;
  FakeStreamOwnershipReader streams;
  RecordingDayFacts dayFacts;
  OrluneDayRollupWriter writer{streams, dayFacts};
  const Calendar utc = Calendar::utc();

  // Each test stores its own observation record start.
  void SetUp() override { db.execute("DELETE FROM meta WHERE key = 'observationRecordSince'"); }

  void add(const DayTestBlock& block) {
    db.queue().write([&](Connection& c) { insertDayTestBlock(c, block); });
  }
  void addEvent(const char* kind, std::int64_t start, std::int64_t end, const char* day = kRollupMonday) {
    db.queue().write([&](Connection& c) {
      c.runWith("INSERT INTO day_events (day, kind, start_ts, end_ts) VALUES (?, ?, ?, ?)", day, kind, start,
                end);
    });
  }
  void addSpan(std::int64_t start, std::int64_t end, const char* day = kRollupMonday) {
    db.queue().write([&](Connection& c) {
      c.runWith("INSERT INTO meeting_spans (source, start_ts, end_ts, day) VALUES ('zoom', ?, ?, ?)", start,
                end, day);
    });
  }
  void recordSince(std::int64_t instant) {
    db.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('observationRecordSince', '" +
               std::to_string(instant) + "')");
  }
  bool write(std::int64_t nowMs, const char* day = kRollupMonday,
             const StreamOwnership* ownership = nullptr) {
    return db.queue().write([&](Connection& c) {
      return writer.writeRollup(c, day, DayBlockReads::fetchDay(c, day), nowMs, utc, ownership);
    });
  }
  DayRollupRow stored(const char* day = kRollupMonday) {
    return *db.queue().read([&](Connection& c) { return DayRollupRow::fetchDay(c, day); });
  }
};

TEST_F(DayRollupWriterTest, ADayWithoutBlocksStillGetsARowWithItsMeetingsAndBreaks) {
  addSpan(dayTestAt(0, 9), dayTestAt(0, 10));
  addEvent("break", dayTestAt(0, 12), dayTestAt(0, 12.5));
  addEvent("break", dayTestAt(0, 15), dayTestAt(0, 14));  // backwards: counted, no time
  EXPECT_TRUE(write(dayTestAt(1, 8)));
  const auto row = stored();
  EXPECT_EQ(row.totalActiveMs, 0);
  EXPECT_FALSE(row.firstTs || row.lastTs || row.longestClearGapMs || row.topStreams || row.afterHoursMs);
  EXPECT_EQ(row.switchHourly, kZeroHours);
  EXPECT_EQ(row.deepBuckets, "{}");
  EXPECT_EQ(row.creditedMs, 0);
  EXPECT_EQ(row.uncreditedMs, 0);
  EXPECT_EQ(row.meetingCount, 1);
  EXPECT_EQ(row.meetingMs, kDayTestHour);
  EXPECT_EQ(row.breakCount, 2);
  EXPECT_EQ(row.breakMs, kDayTestHour / 2);
  EXPECT_EQ(row.finalizedTs, dayTestAt(1, 8));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM day_rollups WHERE after_hours_ms IS NULL"), 1);
}

TEST_F(DayRollupWriterTest, TheStoredJsonTextsAreCompactWithSortedKeys) {
  db.queue().write([](Connection& c) {
    for (int thing = 1; thing <= 3; ++thing) testing::insertDayTestThing(c, thing);
  });
  streams.stored->own(1, 11).own(2, 22);  // thing 3 has no stream
  // 08:00–08:40 editor on thing 1 and 09:00–09:30 terminal on thing 2 (both
  // deep, morning; a stream switch at 09:00); 14:00–14:26 editor on thing 1
  // (deep, afternoon; a switch at 14:00); 15:00–15:10 thing 3 (unowned).
  add({dayTestAt(0, 8), dayTestAt(0, 8) + 40 * 60'000, "com.editor", "Editor", 1});
  add({dayTestAt(0, 9), dayTestAt(0, 9.5), "com.terminal", "Terminal", 2, std::nullopt, "Development",
       "Chatting"});
  add({dayTestAt(0, 14), dayTestAt(0, 14) + 26 * 60'000, "com.editor", "Editor", 1, std::nullopt,
       "Development", "Meeting"});
  add({dayTestAt(0, 15), dayTestAt(0, 15) + 10 * 60'000, "com.viewer", "Viewer", 3, std::nullopt, "Reference",
       "Reading"});
  addSpan(dayTestAt(0, 11), dayTestAt(0, 12));
  ASSERT_TRUE(write(dayTestAt(1, 8)));
  const auto row = stored();
  EXPECT_EQ(row.deepBuckets, R"({"afternoon":1560000,"morning":4200000})");
  EXPECT_EQ(row.switchHourly, "[0,0,0,0,0,0,0,0,0,1,0,0,0,0,1,0,0,0,0,0,0,0,0,0]");
  EXPECT_EQ(row.topStreams, R"([{"id":11,"ms":3960000},{"id":22,"ms":1800000}])");
  EXPECT_EQ(row.contextSwitches, 2);
  EXPECT_EQ(row.deepWorkMs, 96 * 60'000);
  EXPECT_EQ(row.focusRunCount, 3);  // 40, 30 and 26 minutes; the 10-minute run is short
  EXPECT_EQ(row.totalActiveMs, 106 * 60'000);
  EXPECT_EQ(row.creditedMs, 96 * 60'000);
  EXPECT_EQ(row.uncreditedMs, 10 * 60'000);
  EXPECT_EQ(row.mixMeetingsMs, 26 * 60'000);
  EXPECT_EQ(row.mixMessagingMs, 30 * 60'000);
  EXPECT_EQ(row.mixOutputMs, 40 * 60'000);
  EXPECT_EQ(row.mixIntakeMs, 10 * 60'000);
  EXPECT_EQ(row.firstTs, dayTestAt(0, 8));
  EXPECT_EQ(row.lastTs, dayTestAt(0, 15) + 10 * 60'000);
  EXPECT_EQ(row.longestClearGapMs, dayTestAt(0, 15) + 10 * 60'000 - dayTestAt(0, 12));
  EXPECT_EQ(streams.loads, 1);  // loaded once, since none was given
}

TEST_F(DayRollupWriterTest, TopStreamsKeepFiveByTimeThenSmallerIdAndNullWithoutThings) {
  for (int stream = 1; stream <= 7; ++stream) {
    db.queue().write([&](Connection& c) { testing::insertDayTestThing(c, stream); });
    streams.stored->own(stream, 100 - stream);
    // Streams 99 and 98 tie at 10 minutes; the others take 1 … 5 minutes.
    const std::int64_t minutes = stream <= 2 ? 10 : stream - 2;
    add({dayTestAt(0, stream), dayTestAt(0, stream) + minutes * 60'000, "com.editor", "Editor", stream});
  }
  write(dayTestAt(1, 8));
  EXPECT_EQ(stored().topStreams,
            R"([{"id":98,"ms":600000},{"id":99,"ms":600000},{"id":93,"ms":300000},{"id":94,"ms":240000},)"
            R"({"id":95,"ms":180000}])");

  add({dayTestAt(1, 9), dayTestAt(1, 10), "com.editor", "Editor"});
  write(dayTestAt(2, 8), "2024-03-05");
  EXPECT_FALSE(stored("2024-03-05").topStreams);

  db.queue().write([&](Connection& c) { testing::insertDayTestThing(c, 50); });
  add({dayTestAt(2, 9), dayTestAt(2, 10), "com.editor", "Editor", 50});
  write(dayTestAt(3, 8), "2024-03-06");
  EXPECT_EQ(stored("2024-03-06").topStreams, "[]");
  EXPECT_EQ(stored("2024-03-06").creditedMs, 0);
}

TEST_F(DayRollupWriterTest, OwnershipIsAskedOverEachBlocksOwnSpan) {
  db.queue().write([&](Connection& c) { testing::insertDayTestThing(c, 1); });
  streams.stored->ownDuring(1, 7, dayTestAt(0, 0), dayTestAt(0, 12));
  add({dayTestAt(0, 9), dayTestAt(0, 10), "com.editor", "Editor", 1});
  add({dayTestAt(0, 13), dayTestAt(0, 14), "com.editor", "Editor", 1});
  FakeOwnership given;  // passed in: the stored one is not loaded
  given.own(1, 8);
  write(dayTestAt(1, 8), kRollupMonday, &given);
  EXPECT_EQ(streams.loads, 0);
  EXPECT_EQ(stored().creditedMs, 2 * kDayTestHour);
  write(dayTestAt(1, 8));
  EXPECT_EQ(stored().creditedMs, kDayTestHour);
}

TEST_F(DayRollupWriterTest, ADayOfZeroLengthBlocksStoresZeros) {
  db.queue().write([](Connection& c) { testing::insertDayTestThing(c, 1); });
  streams.stored->own(1, 3);
  add({dayTestAt(0, 9), dayTestAt(0, 9), "com.editor", "Editor", 1});
  add({dayTestAt(0, 10), dayTestAt(0, 10), "com.terminal", "Terminal", 1});
  EXPECT_TRUE(write(dayTestAt(1, 8)));
  const auto row = stored();
  EXPECT_EQ(row.totalActiveMs, 0);
  EXPECT_EQ(row.deepWorkMs, 0);
  EXPECT_EQ(row.focusRunCount, 0);
  EXPECT_EQ(row.deepBuckets, "{}");
  EXPECT_EQ(row.mixOutputMs, 0);
  EXPECT_EQ(row.creditedMs, 0);
  EXPECT_EQ(row.uncreditedMs, 0);
  EXPECT_EQ(row.topStreams, R"([{"id":3,"ms":0}])");
  EXPECT_EQ(row.longestClearGapMs, kDayTestHour);
}

TEST(DayRollupMeetings, IntervalsMergeWhenTouchingAndClearGapsSkipThem) {
  const auto span = [](double from, double to) {
    return MeetingSpan{std::nullopt, "zoom", dayTestAt(0, from), dayTestAt(0, to), kRollupMonday};
  };
  struct Case {
    const char* name;
    std::vector<MeetingSpan> spans;
    std::size_t count;
    std::int64_t ms;
  };
  for (const auto& c : std::vector<Case>{
           {"touching", {span(10, 11), span(9, 10)}, 1, 2 * kDayTestHour},
           {"overlapping", {span(9, 10.5), span(10, 11)}, 1, 2 * kDayTestHour},
           {"apart", {span(9, 10), span(12, 13)}, 2, 2 * kDayTestHour},
           {"backwards", {span(9, 8)}, 1, 0},
       }) {
    const auto merged = OrluneDayRollupWriter::meetingIntervals(c.spans);
    std::int64_t ms = 0;
    for (const auto& m : merged) ms += m.end - m.start;
    EXPECT_EQ(merged.size(), c.count) << c.name;
    EXPECT_EQ(ms, c.ms) << c.name;
  }
  const auto gap = [&](std::vector<MeetingSpan> spans) {
    return OrluneDayRollupWriter::longestClearGap(dayTestAt(0, 8), dayTestAt(0, 18),
                                                  OrluneDayRollupWriter::meetingIntervals(spans));
  };
  EXPECT_EQ(gap({}), 10 * kDayTestHour);
  EXPECT_EQ(gap({span(12, 13)}), 5 * kDayTestHour);
  EXPECT_EQ(gap({span(7, 19)}), 0);
  EXPECT_EQ(gap({span(6, 7), span(19, 20)}), 10 * kDayTestHour);
  EXPECT_FALSE(OrluneDayRollupWriter::longestClearGap(std::nullopt, dayTestAt(0, 1), {}));
  EXPECT_FALSE(OrluneDayRollupWriter::longestClearGap(dayTestAt(0, 2), dayTestAt(0, 1), {}));
}

TEST_F(DayRollupWriterTest, ObservedTimeIsMeasuredOnlyFromTheObservationRecordOn) {
  add({dayTestAt(0, 9), dayTestAt(0, 10)});
  write(dayTestAt(1, 8));
  EXPECT_FALSE(stored().observedMs);  // no record start stored

  recordSince(dayTestAt(0, 9));  // began after this day's midnight
  write(dayTestAt(1, 8));
  EXPECT_FALSE(stored().observedMs);

  recordSince(dayTestAt(-1, 0));
  addEvent("unobserved", dayTestAt(-1, 23), dayTestAt(0, 1));
  addEvent("degraded", dayTestAt(0, 2), dayTestAt(0, 3));
  write(dayTestAt(1, 8));
  EXPECT_EQ(stored().observedMs, 23 * kDayTestHour);  // the whole day less one hour; degraded counts

  write(dayTestAt(0, 12));  // today: the window ends at now
  EXPECT_EQ(stored().observedMs, 11 * kDayTestHour);

  addEvent("unobserved", dayTestAt(0, 0), dayTestAt(1, 0));
  write(dayTestAt(1, 8));
  EXPECT_EQ(stored().observedMs, 0);
}

TEST_F(DayRollupWriterTest, OnlyACoreChangeReportsAChange) {
  recordSince(dayTestAt(-1, 0));
  add({dayTestAt(0, 9), dayTestAt(0, 10)});
  EXPECT_TRUE(write(dayTestAt(1, 8)));  // the first write always reports a change
  EXPECT_FALSE(write(dayTestAt(1, 9)));
  addEvent("unobserved", dayTestAt(0, 20), dayTestAt(0, 21));
  EXPECT_FALSE(write(dayTestAt(1, 10)));  // observed time and finalisation differ only
  EXPECT_EQ(stored().observedMs, 23 * kDayTestHour);
  EXPECT_EQ(stored().finalizedTs, dayTestAt(1, 10));
  add({dayTestAt(0, 11), dayTestAt(0, 12)});
  EXPECT_TRUE(write(dayTestAt(1, 11)));
}

TEST(DayRollupRowCore, SameCoreIgnoresObservedCreditAndFinalisationOnly) {
  DayRollupRow a;
  a.day = kRollupMonday;
  DayRollupRow b = a;
  b.observedMs = 5;
  b.creditedMs = 6;
  b.uncreditedMs = 7;
  b.finalizedTs = 8;
  EXPECT_TRUE(DayRollupRow::sameCore(a, b));
  EXPECT_NE(a, b);
  b.afterHoursMs = 1;
  EXPECT_FALSE(DayRollupRow::sameCore(a, b));
  DayRollupRow c = a;
  c.topStreams = "[]";
  EXPECT_FALSE(DayRollupRow::sameCore(a, c));
}

TEST(DayRollupRowTopStreams, ReadBackOnlyWithIntegerIdsAndTimes) {
  using TopStreams = std::vector<DayRollupRow::TopStream>;
  EXPECT_EQ(DayRollupRow::decodeTopStreams(R"([{"id":3,"ms":10},{"ms":5,"id":4}])"),
            (TopStreams{{3, 10}, {4, 5}}));
  EXPECT_EQ(DayRollupRow::decodeTopStreams("[]"), TopStreams{});
  for (const char* bad : {R"([{"id":3}])", R"([{"id":3,"ms":1.5}])", R"([{"id":"3","ms":1}])", "{}", "[1]",
                          "[", R"([{"id":3,"ms":null}])"}) {
    EXPECT_FALSE(DayRollupRow::decodeTopStreams(bad)) << bad;
  }
}

TEST_F(DayRollupWriterTest, YouProfileFactsOnlyForAnEndedDayInsideTheRecord) {
  add({dayTestAt(0, 9), dayTestAt(0, 10)});
  write(dayTestAt(1, 8));
  EXPECT_TRUE(dayFacts.days.empty());  // no record start
  recordSince(dayTestAt(0, 0));
  write(dayTestAt(0, 12));
  EXPECT_TRUE(dayFacts.days.empty());  // not over yet
  write(dayTestAt(1, 0));
  EXPECT_EQ(dayFacts.days, std::vector<std::string>{kRollupMonday});
  recordSince(dayTestAt(0, 1));
  write(dayTestAt(2, 0));
  EXPECT_EQ(dayFacts.days.size(), 1u);  // the day began before the record
}

// Many days written at once (their rows computed on other threads) store
// what writing them one by one stores, and derive the same days' facts in
// the same order.
TEST_F(DayRollupWriterTest, ManyDaysAtOnceStoreWhatOneByOneStores) {
  db.queue().write([](Connection& c) {
    for (int thing = 1; thing <= 4; ++thing) testing::insertDayTestThing(c, thing);
  });
  streams.stored->own(1, 11).ownDuring(2, 22, dayTestAt(0, 0), dayTestAt(2, 12)).own(2, 23).own(3, 33);
  // Day 3 has a meeting and nothing else; day 5 is still running at `now`.
  std::vector<std::string> days;
  for (int d = 0; d < 6; ++d) {
    days.push_back(dayKey(dayTestAt(d, 12), utc));
    if (d == 3) {
      addSpan(dayTestAt(d, 9), dayTestAt(d, 10), days.back().c_str());
      continue;
    }
    for (int slot = 0; slot < 8 + d; ++slot) {
      const double hour = 8 + slot * 0.75;
      const std::int64_t thing = 1 + (slot * (d + 1)) % 4;
      add({dayTestAt(d, hour), dayTestAt(d, hour) + (10 + 5 * ((slot + d) % 6)) * 60'000,
           slot % 3 == 0 ? "com.terminal" : "com.editor", slot % 3 == 0 ? "Terminal" : "Editor", thing,
           std::nullopt, "Development", slot % 4 == 0 ? "Chatting" : "Coding"});
    }
    if (d % 2 == 0) addSpan(dayTestAt(d, 11), dayTestAt(d, 11.5), days.back().c_str());
    addEvent("break", dayTestAt(d, 13), dayTestAt(d, 13.25), days.back().c_str());
  }
  recordSince(dayTestAt(1, 0));
  const std::int64_t now = dayTestAt(5, 12);

  db.queue().write([&](Connection& c) {
    for (const auto& day : days)
      writer.writeRollup(c, day, DayBlockReads::fetchDay(c, day), now, utc, nullptr);
  });
  const auto oneByOne = db.dump({"day_rollups"});
  const auto factDays = dayFacts.days;
  ASSERT_EQ(factDays, (std::vector<std::string>{days[1], days[2], days[3], days[4]}));

  db.execute("DELETE FROM day_rollups");
  dayFacts.days.clear();
  streams.loads = 0;
  db.queue().write([&](Connection& c) {
    writer.writeRollups(
        c, days,
        [&c](const std::string& day) -> DayBlocksFormer {
          return [blocks = DayBlockReads::fetchDay(c, day)] { return blocks; };
        },
        now, utc, nullptr);
  });
  EXPECT_EQ(db.dump({"day_rollups"}), oneByOne);
  EXPECT_EQ(dayFacts.days, factDays);
  EXPECT_EQ(streams.loads, 1);

  // A day that cannot be read fails the whole write, with rows in flight.
  db.execute("DELETE FROM day_rollups");
  EXPECT_THROW(db.queue().write([&](Connection& c) {
    writer.writeRollups(
        c, days,
        [&](const std::string& day) -> DayBlocksFormer {
          if (day == days[4]) throw std::runtime_error("unreadable day");
          return [blocks = DayBlockReads::fetchDay(c, day)] { return blocks; };
        },
        now, utc, nullptr);
  }),
               std::runtime_error);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM day_rollups"), 0);
}

TEST_F(DayRollupWriterTest, AFailedWriteLeavesNoRow) {
  add({dayTestAt(0, 9), dayTestAt(0, 10)});
  const auto before = db.dump({"day_rollups"});
  const int failures = testing::sweepMigratedFailures(
      db.queue(), [&] { return db.dump({"day_rollups"}); }, [&] { write(dayTestAt(1, 8)); });
  EXPECT_GT(failures, 3);
  EXPECT_NE(db.dump({"day_rollups"}), before);
}

}  // namespace
}  // namespace orlune
