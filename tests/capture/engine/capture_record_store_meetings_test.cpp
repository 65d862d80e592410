#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "base/clock.h"
#include "capture/engine/capture_record_store.h"
#include "database/derived_day_writers.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

using testing::MigratedTestDatabase;

std::string spanInsert(std::int64_t start, std::int64_t end) {
  return "INSERT INTO meeting_spans (source, start_ts, end_ts, day) VALUES ('zoom', " + std::to_string(start) +
         ", " + std::to_string(end) + ", '2025-01-01')";
}

class MeetingOverlapTest : public ::testing::Test {
 protected:
  MigratedTestDatabase database;
  ManualClock clock{1'700'000'000'000, 0};
  NoDerivedDayWriters derived;
  DatabaseCaptureRecordStore store{database.queue(), clock, derived};
};

// The open block is asked about every second with the same start and a
// later end; each answer must be the one a fresh read gives.
TEST_F(MeetingOverlapTest, AGrowingRangeFindsTheSpansItReachesAndTheSpansWrittenMeanwhile) {
  database.execute(spanInsert(5'000, 6'000));
  struct Ask {
    std::int64_t start;
    std::int64_t end;
    bool overlaps;
  };
  for (const Ask& ask : {
           Ask{1'000, 2'000, false},
           Ask{1'000, 4'000, false},
           Ask{1'000, 5'000, false},  // touching is no overlap
           Ask{1'000, 5'001, true},   // reaches the next span's start
           Ask{1'000, 9'000, true},
           Ask{1'000, 3'000, false},  // a shorter range is read again
           Ask{5'500, 5'600, true},   // another start
           Ask{6'000, 7'000, false},
       }) {
    EXPECT_EQ(store.meetingSpanOverlaps(ask.start, ask.end), ask.overlaps) << ask.start << ".." << ask.end;
  }
  // A span written through the database's queue counts from the next ask,
  // wherever it lies in the range.
  database.execute(spanInsert(6'500, 6'600));
  EXPECT_TRUE(store.meetingSpanOverlaps(6'000, 7'000));
  database.execute("DELETE FROM meeting_spans");
  EXPECT_FALSE(store.meetingSpanOverlaps(6'000, 7'000));
  EXPECT_FALSE(store.meetingSpanOverlaps(1'000, 9'000));
}

TEST_F(MeetingOverlapTest, AnUnchangedAnswerIsNotReadAgain) {
  database.execute(spanInsert(5'000, 6'000));
  EXPECT_FALSE(store.meetingSpanOverlaps(1'000, 2'000));
  // A span written behind the queue's back (on a connection of its own) is
  // not seen while the kept answer still holds for what the queue wrote:
  // the asks below are answered without reading.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(database.path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, spanInsert(2'500, 2'600).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_FALSE(store.meetingSpanOverlaps(1'000, 3'000));
  EXPECT_FALSE(store.meetingSpanOverlaps(1'000, 4'900));
  // Up to the next span known when the range was read, then read again.
  EXPECT_TRUE(store.meetingSpanOverlaps(1'000, 5'001));
}

}  // namespace
}  // namespace orlune
