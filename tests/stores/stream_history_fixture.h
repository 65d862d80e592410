#pragma once

// The streams' history both the kept reads' tests and the kept file's tests
// read: forty days of blocks over things every way the ownership knows,
// each kind of change to it, and the checks that a day reads with what is
// kept as the full read has it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "stores/day_store_snapshot.h"
#include "stores/stream_history_cache.h"

namespace orlune {

inline constexpr std::int64_t kCacheFirstDayStart = 1709251200000;  // 2024-03-01T00:00Z
inline constexpr std::int64_t kCacheDayMs = 86'400'000;
inline constexpr int kCacheDays = 40;
inline constexpr std::int64_t kCacheNow = kCacheFirstDayStart + 60 * kCacheDayMs;

inline std::string cacheDay(int index) {
  return dayKey(kCacheFirstDayStart + index * kCacheDayMs, Calendar::utc());
}

inline std::int64_t cacheBlockStart(int day, int block) {
  return kCacheFirstDayStart + day * kCacheDayMs + 8 * 3'600'000 + block * 600'000;
}

// Forty days of blocks over things that belong to streams every way the
// ownership knows: outright (1-8 to stream 1, 9-12 to stream 2), only over
// evidence intervals in two streams with a fallback by evidence days
// (13-16), unlimited in one stream and limited in another (17), unlinked
// (18), reopened after an unlink (19), outright but without blocks yet
// (28); things of no stream (20-27) and blocks without a thing.
inline void writeCacheHistory(Connection& c) {
  for (int thing = 1; thing <= 28; ++thing)
    c.runWith("INSERT INTO things (id, identity_key, label, kind) VALUES (?, ?, ?, 'doc')", thing,
              "doc:" + std::to_string(thing), "Doc " + std::to_string(thing));
  for (int stream = 1; stream <= 4; ++stream)
    c.runWith(
        "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (?, ?, ?, 0, 0)",
        stream, "repo:" + std::to_string(stream), "Stream " + std::to_string(stream));
  const auto member = [&](int stream, int thing) {
    c.runWith(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) "
        "VALUES (?, ?, 'anchor', ?)",
        stream, thing, kCacheFirstDayStart + thing * 1000);
  };
  for (int thing = 1; thing <= 8; ++thing) member(1, thing);
  for (int thing = 9; thing <= 12; ++thing) member(2, thing);
  for (int thing = 13; thing <= 16; ++thing) {
    member(3, thing);
    member(4, thing);
  }
  member(3, 17);
  member(4, 17);
  member(2, 18);
  member(1, 19);
  member(4, 28);
  for (int day = 0; day < kCacheDays; ++day) {
    for (int block = 0; block < 24; ++block) {
      const std::int64_t start = cacheBlockStart(day, block);
      std::optional<std::int64_t> thing;
      if (block % 9 != 4) thing = (day * 7 + block * 3) % 27 + 1;
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id) "
          "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', ?, ?)",
          start, start + 300'000, cacheDay(day), thing);
    }
  }
  // Evidence over block spans: stream 3 on even days, stream 4 on days
  // divisible by three (two of them for stream 4, so it wins the fallback
  // by days only where it has more of them), stream 4 for thing 17.
  c.execute(
      "INSERT INTO stream_membership_evidence (stream_id, thing_id, method, interval_start, interval_end, "
      "evidence, ts) "
      "SELECT 3, thing_id, 'co-occurrence', start_ts, end_ts, 'seen', start_ts FROM blocks "
      "WHERE thing_id BETWEEN 13 AND 16 AND CAST(substr(day, 9, 2) AS INTEGER) % 2 = 0");
  c.execute(
      "INSERT INTO stream_membership_evidence (stream_id, thing_id, method, interval_start, interval_end, "
      "evidence, ts) "
      "SELECT 4, thing_id, 'word-match', start_ts, end_ts + 60000, 'seen', start_ts FROM blocks "
      "WHERE thing_id BETWEEN 13 AND 17 AND CAST(substr(day, 9, 2) AS INTEGER) % 3 = 0");
  c.execute(
      "INSERT INTO stream_membership_evidence (stream_id, thing_id, method, interval_start, interval_end, "
      "evidence, ts) "
      "SELECT 2, thing_id, 'sieve', start_ts, end_ts, 'seen', start_ts FROM blocks "
      "WHERE thing_id = 18 AND CAST(substr(day, 9, 2) AS INTEGER) % 4 = 0");
  c.runWith("INSERT INTO pins (kind, payload, created_ts) VALUES ('unlink', ?, 1)",
            std::string(R"({"anchor":"repo:2","thing":"doc:18"})"));
  c.runWith("INSERT INTO pins (kind, payload, created_ts) VALUES ('unlink', ?, 2)",
            R"({"anchor":"repo:1","reopenedTs":")" + std::to_string(cacheBlockStart(20, 0)) +
                R"(","thing":"doc:19"})");
}

// Reads the day both ways in one read: with the kept state and as the day
// store read it before anything was kept; gives the latter.
inline DayStoreSnapshot expectKeptEqualsFresh(DatabaseQueue& queue, StreamHistoryCache& kept,
                                              const std::string& day) {
  return queue.read([&](Connection& c) {
    auto fresh = DayStoreSnapshot::fetch(c, day, Calendar::utc(), kCacheNow);
    const auto cached = DayStoreSnapshot::fetch(c, day, Calendar::utc(), kCacheNow, &kept);
    EXPECT_EQ(cached, fresh) << day;
    EXPECT_EQ(cached.streamObservationDays, fresh.streamObservationDays) << day;
    EXPECT_EQ(cached.streams, fresh.streams) << day;
    return fresh;
  });
}

// Every day, each read both ways; the days as stored.
inline std::vector<DayStoreSnapshot> expectEveryDayEqual(DatabaseQueue& queue, StreamHistoryCache& kept) {
  // Days out of order first, so that kept days serve earlier and later days
  // alike; then from a day before the first to one after the last.
  for (int day = kCacheDays + 1; day >= -1; day -= 3) expectKeptEqualsFresh(queue, kept, cacheDay(day));
  std::vector<DayStoreSnapshot> days;
  for (int day = -1; day <= kCacheDays + 1; ++day)
    days.push_back(expectKeptEqualsFresh(queue, kept, cacheDay(day)));
  return days;
}

// Each kind of change to the history, one after another.
inline std::vector<std::pair<const char*, std::function<void(Connection&)>>> cacheHistoryChanges() {
  return {
      {"a block on a past day of a thing not seen before",
       [](Connection& c) {
         c.runWith(
             "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
             "thing_id) VALUES (?, ?, 'Editor', 'e', 'Development', 'other', ?, 28)",
             cacheBlockStart(5, 30), cacheBlockStart(5, 31), cacheDay(5));
       }},
      {"a day's blocks of one stream gone",
       [](Connection& c) {
         c.runWith("DELETE FROM blocks WHERE day = ? AND thing_id BETWEEN 9 AND 12", cacheDay(8));
       }},
      {"a day's blocks of one stream given another thing",
       [](Connection& c) {
         c.runWith(
             "UPDATE blocks SET thing_id = 25 WHERE day = ? AND (thing_id BETWEEN 1 AND 8 OR thing_id = 19)",
             cacheDay(14));
       }},
      {"a day's blocks of one stream moved to another day",
       [](Connection& c) {
         c.runWith("UPDATE blocks SET day = ? WHERE day = ? AND thing_id BETWEEN 9 AND 12", cacheDay(2),
                   cacheDay(17));
       }},
      {"blocks stretched out of their intervals",
       [](Connection& c) {
         c.runWith("UPDATE blocks SET end_ts = end_ts + 400000 WHERE day = ? AND thing_id BETWEEN 13 AND 17",
                   cacheDay(11));
       }},
      // Thing 13's fallback turns from stream 3 to stream 4 once stream 4's
      // evidence has more days than stream 3's: on the days of its blocks
      // outside every interval, none of which changes.
      {"blocks on evidence intervals' starts, on later days",
       [](Connection& c) {
         c.execute(
             "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
             "thing_id) SELECT interval_start, interval_start + 1000, 'Editor', 'e', 'Development', 'other', "
             "'2024-05-' || printf('%02d', row_number() OVER (ORDER BY id)), thing_id "
             "FROM stream_membership_evidence WHERE stream_id = 4 AND thing_id = 13");
       }},
      {"a new member",
       [](Connection& c) {
         c.run(
             "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) "
             "VALUES (2, 21, 'anchor', 0)");
       }},
      {"a member gone", [](Connection& c) { c.run("DELETE FROM stream_membership WHERE thing_id = 5"); }},
      {"new evidence for a thing of no stream",
       [](Connection& c) {
         c.runWith(
             "INSERT INTO stream_membership_evidence (stream_id, thing_id, method, interval_start, "
             "interval_end, evidence, ts) VALUES (2, 22, 'sieve', ?, ?, 'seen', 0)",
             cacheBlockStart(0, 0), cacheBlockStart(40, 0));
       }},
      {"an unlink reopened",
       [](Connection& c) {
         c.runWith("UPDATE pins SET payload = ? WHERE payload LIKE '%doc:18%'",
                   R"({"anchor":"repo:2","reopenedTs":")" + std::to_string(cacheBlockStart(30, 0)) +
                       R"(","thing":"doc:18"})");
       }},
      {"an unlinked thing's key changed",
       [](Connection& c) { c.run("UPDATE things SET identity_key = 'doc:18-renamed' WHERE id = 18"); }},
      {"a day emptied", [](Connection& c) { c.runWith("DELETE FROM blocks WHERE day = ?", cacheDay(21)); }},
      // Half the days, spread over the history: read again in one pass.
      {"blocks of every other day shortened",
       [](Connection& c) {
         c.run(
             "UPDATE blocks SET end_ts = end_ts - 1000, "
             "thing_id = CASE WHEN thing_id = 3 THEN 14 ELSE thing_id END "
             "WHERE CAST(substr(day, 9, 2) AS INTEGER) % 2 = 0");
       }},
  };
}

}  // namespace orlune
