#include "profile/source/you_profile_stream_record.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "testing/database/migrated_test_database.h"
#include "you_profile_source_test_support.h"

namespace orlune {
namespace {

using source_test::insertAttribution;
using source_test::insertChapterFacts;
using source_test::insertStream;
using source_test::insertStreamHours;

constexpr std::int64_t kSourceStreamHour = 3'600'000;

// 2024-03-04 is a Monday.
const std::vector<std::string> kStreamRecordDays{"2024-03-04", "2024-03-05", "2024-03-06", "2024-03-07",
                                                 "2024-03-08", "2024-03-09", "2024-03-10", "2024-03-11"};

class YouProfileStreamRecordTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  void SetUp() override {
    db.queue().write([](Connection& c) {
      for (const auto& day : kStreamRecordDays) insertChapterFacts(c, day, source_test::activeChapterFacts());
    });
  }
  YouProfileStreamRecord load(std::string_view beforeDay = "2024-03-20") {
    return db.queue().read([&](Connection& c) { return YouProfileStreamRecord::load(beforeDay, c); });
  }
  // `hours` on each of the first `days` days.
  void record(std::int64_t stream, int days, std::int64_t ms) {
    db.queue().write([&](Connection& c) {
      for (int i = 0; i < days; ++i)
        insertStreamHours(c, kStreamRecordDays[static_cast<std::size_t>(i)], stream, ms);
    });
  }
};

TEST_F(YouProfileStreamRecordTest, NoAttributionsGiveAnEmptyRecord) {
  EXPECT_EQ(load(), YouProfileStreamRecord{});
}

TEST_F(YouProfileStreamRecordTest, MainStreamsNeedAnHourOnThreeDaysAndAnExistingStream) {
  db.queue().write([](Connection& c) {
    for (std::int64_t id = 1; id <= 6; ++id) insertStream(c, id, "Stream " + std::to_string(id));
  });
  record(1, 2, 5 * kSourceStreamHour);   // two days only
  record(2, 8, 40 * 60'000);             // never an hour
  record(3, 3, kSourceStreamHour);       // exactly enough
  record(4, 4, 2 * kSourceStreamHour);   // the most time
  record(77, 5, 3 * kSourceStreamHour);  // deleted since
  record(5, 3, 90 * 60'000);
  record(6, 3, 70 * 60'000);  // fourth qualifying stream
  const auto streams = load();
  ASSERT_EQ(streams.main.size(), 3u);
  EXPECT_EQ(streams.main[0], (YouProfileStreamRecord::Stream{4, "Stream 4", 8 * kSourceStreamHour, 4}));
  EXPECT_EQ(streams.main[1], (YouProfileStreamRecord::Stream{5, "Stream 5", 3 * 90 * 60'000, 3}));
  EXPECT_EQ(streams.main[2], (YouProfileStreamRecord::Stream{6, "Stream 6", 3 * 70 * 60'000, 3}));
}

TEST_F(YouProfileStreamRecordTest, EqualTotalsFollowTheKeyTextAndBadKeysAreSkipped) {
  db.queue().write([](Connection& c) {
    insertStream(c, 9, "Nine");
    insertStream(c, 12, "Twelve");
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& day = kStreamRecordDays[i];
      insertAttribution(
          c, {day, "stream_hours", "time", "stream", 0, "stream:abc", "", 1, 9 * kSourceStreamHour});
      insertAttribution(c,
                        {day, "stream_hours", "time", "stream", 0, "stream:", "", 1, 8 * kSourceStreamHour});
    }
  });
  record(9, 3, kSourceStreamHour);
  record(12, 3, kSourceStreamHour);
  const auto streams = load();
  ASSERT_EQ(streams.main.size(), 2u);
  EXPECT_EQ(streams.main[0].id, 12);  // "stream:12" sorts before "stream:9"
  EXPECT_EQ(streams.main[1].id, 9);
}

TEST_F(YouProfileStreamRecordTest, WeeksRunMondayToSundayAndCountStreamsWithTime) {
  db.queue().write([](Connection& c) {
    insertStreamHours(c, "2024-03-04", 1, 60'000);  // Monday
    insertStreamHours(c, "2024-03-10", 2, 60'000);  // Sunday: same week
    insertStreamHours(c, "2024-03-10", 3, 0);       // no time: not counted
    insertStreamHours(c, "2024-03-11", 1, 60'000);  // next Monday
    insertStreamHours(c, "2024-03-12", 4, 60'000);  // no chapter facts that day
    insertChapterFacts(c, "2024-03-13", source_test::activeChapterFacts(), 2);
    insertStreamHours(c, "2024-03-13", 5, 60'000);  // chapter facts of another version
  });
  EXPECT_EQ(load().streamsByWeek, (std::map<std::string, int>{{"2024-03-04", 2}, {"2024-03-11", 1}}));
  EXPECT_EQ(load("2024-03-10").streamsByWeek, (std::map<std::string, int>{{"2024-03-04", 1}}));
}

TEST_F(YouProfileStreamRecordTest, TwoLoadsAreEqual) {
  db.queue().write([](Connection& c) { insertStream(c, 1, "One"); });
  record(1, 4, kSourceStreamHour);
  EXPECT_EQ(load(), load());
}

}  // namespace
}  // namespace orlune
