#include "model/day/meeting_span_links.h"

#include <gtest/gtest.h>

#include <random>

#include "database/queries/day_queries.h"
#include "day_test_history.h"

namespace orlune {
namespace {

using testing::dayTestAt;
using testing::MigratedTestDatabase;

class MeetingSpanLinksTest : public ::testing::Test {
 protected:
  MigratedTestDatabase db;

  std::int64_t addLinkEvent(std::int64_t start, std::int64_t end, bool allDay = false,
                            const std::string& state = "active") {
    return db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, "
          "attendee_count, "
          "availability, self_organized, updated_at, is_all_day, deletion_state) "
          "VALUES (?, 'cal', 'Event', '[]', ?, ?, '2024-03-04', 0, 'busy', 0, 0, ?, ?)",
          "key-" + std::to_string(nextKey_++), start, end, allDay ? 1 : 0, state);
      return c.lastInsertRowId();
    });
  }
  std::int64_t addLinkSpan(std::int64_t start, std::int64_t end, std::optional<std::int64_t> event = {}) {
    return db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO meeting_spans (source, start_ts, end_ts, day, event_id) VALUES ('zoom', ?, ?, ?, ?)",
          start, end, "2024-03-04", event);
      return c.lastInsertRowId();
    });
  }
  std::optional<std::int64_t> linkOf(std::int64_t span) {
    return db.queue().read([&](Connection& c) {
      return c.queryInt64("SELECT event_id FROM meeting_spans WHERE id = ?", sqlArguments(span));
    });
  }
  std::vector<MillisecondInterval> link() {
    return db.queue().write([](Connection& c) { return linkMeetingSpansToEvents(c); });
  }

 private:
  int nextKey_ = 0;
};

TEST_F(MeetingSpanLinksTest, NoSpansChangeNothing) {
  addLinkEvent(dayTestAt(0, 10), dayTestAt(0, 11));
  EXPECT_TRUE(link().empty());
}

TEST_F(MeetingSpanLinksTest, TheEventOverlappingMostWins) {
  addLinkEvent(dayTestAt(0, 9.5), dayTestAt(0, 10.25));                    // 15 minutes
  const auto longer = addLinkEvent(dayTestAt(0, 10.5), dayTestAt(0, 12));  // 30 minutes
  const auto span = addLinkSpan(dayTestAt(0, 10), dayTestAt(0, 11));
  EXPECT_EQ(link(), (std::vector<MillisecondInterval>{{dayTestAt(0, 10), dayTestAt(0, 11)}}));
  EXPECT_EQ(linkOf(span), longer);
  EXPECT_TRUE(link().empty());  // a second run changes nothing
}

TEST_F(MeetingSpanLinksTest, TiesGoToTheEarlierStartThenTheSmallerId) {
  const auto later = addLinkEvent(dayTestAt(0, 10.5), dayTestAt(0, 11.5));   // 30 min of the span
  const auto earlier = addLinkEvent(dayTestAt(0, 9.5), dayTestAt(0, 10.5));  // 30 min too
  const auto span = addLinkSpan(dayTestAt(0, 10), dayTestAt(0, 11));
  link();
  EXPECT_EQ(linkOf(span), earlier);
  (void)later;

  const auto first = addLinkEvent(dayTestAt(1, 10), dayTestAt(1, 11));
  addLinkEvent(dayTestAt(1, 10), dayTestAt(1, 11));
  const auto second = addLinkSpan(dayTestAt(1, 10), dayTestAt(1, 11));
  link();
  EXPECT_EQ(linkOf(second), first);
}

TEST_F(MeetingSpanLinksTest, TouchingAllDayAndInactiveEventsAreNoCandidates) {
  addLinkEvent(dayTestAt(0, 9), dayTestAt(0, 10));   // ends at the span's start
  addLinkEvent(dayTestAt(0, 11), dayTestAt(0, 12));  // starts at its end
  addLinkEvent(dayTestAt(0, 0), dayTestAt(1, 0), /*allDay=*/true);
  addLinkEvent(dayTestAt(0, 10), dayTestAt(0, 11), false, "deleted");
  addLinkEvent(dayTestAt(0, 10), dayTestAt(0, 11), false, "missing");
  const auto span = addLinkSpan(dayTestAt(0, 10), dayTestAt(0, 11));
  EXPECT_TRUE(link().empty());
  EXPECT_EQ(linkOf(span), std::nullopt);
}

TEST_F(MeetingSpanLinksTest, LinksFollowEventsThatMoveOrGo) {
  const auto event = addLinkEvent(dayTestAt(0, 10), dayTestAt(0, 11));
  const auto kept = addLinkSpan(dayTestAt(0, 10), dayTestAt(0, 11), event);
  EXPECT_TRUE(link().empty());  // already linked to its best event: not written, not reported
  EXPECT_EQ(linkOf(kept), event);

  db.execute("UPDATE events SET deletion_state = 'deleted'");
  EXPECT_EQ(link(), (std::vector<MillisecondInterval>{{dayTestAt(0, 10), dayTestAt(0, 11)}}));
  EXPECT_EQ(linkOf(kept), std::nullopt);

  // A long timed event (over a day) is found too.
  const auto conference = addLinkEvent(dayTestAt(-1, 8), dayTestAt(1, 18));
  EXPECT_EQ(link().size(), 1u);
  EXPECT_EQ(linkOf(kept), conference);
}

TEST_F(MeetingSpanLinksTest, ASpanEndingBeforeItStartsIsReportedAsEmptyAndThePassCompletes) {
  const auto around = addLinkEvent(dayTestAt(0, 9), dayTestAt(0, 12));
  const auto reversed = addLinkSpan(dayTestAt(0, 11), dayTestAt(0, 10));
  const auto normal = addLinkSpan(dayTestAt(0, 11.5), dayTestAt(0, 11.75));
  const auto changed = link();
  // The statement's choice for the reversed interval, whatever it is, is kept.
  const auto expected = db.queue().read(
      [](Connection& c) { return eventIDOverlapping(c, dayTestAt(0, 11), dayTestAt(0, 10)); });
  EXPECT_EQ(linkOf(reversed), expected);
  EXPECT_EQ(linkOf(normal), around);
  for (const auto& interval : changed) EXPECT_LE(interval.start, interval.end);
  if (expected) {
    EXPECT_EQ(changed.front(), (MillisecondInterval{dayTestAt(0, 11), dayTestAt(0, 11)}));
  }
}

TEST_F(MeetingSpanLinksTest, ThePassChoosesWhatTheSingleIntervalStatementChooses) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int64_t> minute(0, 3 * 24 * 60);
  std::uniform_int_distribution<std::int64_t> length(-5, 240);
  std::uniform_int_distribution<int> kind(0, 19);
  const std::int64_t base = dayTestAt(0, 0);
  for (int i = 0; i < 300; ++i) {
    const std::int64_t start = base + minute(random) * 60'000;
    const int k = kind(random);
    const std::int64_t end = k == 0 ? start + 3 * 86'400'000LL : start + length(random) * 60'000;
    addLinkEvent(start, end, k == 1, k == 2 ? "deleted" : "active");
  }
  std::vector<std::int64_t> spans;
  for (int i = 0; i < 200; ++i) {
    const std::int64_t start = base + minute(random) * 60'000;
    spans.push_back(addLinkSpan(start, start + length(random) * 60'000));
  }
  link();
  db.queue().read([&](Connection& c) {
    for (std::int64_t span : spans) {
      const auto start = c.queryInt64("SELECT start_ts FROM meeting_spans WHERE id = ?", sqlArguments(span));
      const auto end = c.queryInt64("SELECT end_ts FROM meeting_spans WHERE id = ?", sqlArguments(span));
      const auto linked = c.queryInt64("SELECT event_id FROM meeting_spans WHERE id = ?", sqlArguments(span));
      EXPECT_EQ(linked, eventIDOverlapping(c, *start, *end)) << span;
    }
  });
  EXPECT_TRUE(link().empty());
}

TEST_F(MeetingSpanLinksTest, ADatabaseErrorReachesTheCallerAndRollsBack) {
  addLinkEvent(dayTestAt(0, 10), dayTestAt(0, 11));
  addLinkSpan(dayTestAt(0, 10), dayTestAt(0, 11));
  addLinkSpan(dayTestAt(0, 10.5), dayTestAt(0, 11));
  const auto snapshot = [&] { return db.dump({"meeting_spans"}); };
  const int failures = testing::sweepMigratedFailures(db.queue(), snapshot, [&] { link(); });
  EXPECT_GE(failures, 3);
  EXPECT_TRUE(link().empty());
}

TEST_F(MeetingSpanLinksTest, TheDayLinkerIsTheCalendarSyncsLinker) {
  addLinkEvent(dayTestAt(0, 10), dayTestAt(0, 11));
  addLinkSpan(dayTestAt(0, 10), dayTestAt(0, 11));
  DayMeetingSpanLinker linker;
  MeetingSpanLinker& asCalendarSees = linker;
  EXPECT_EQ(
      db.queue().write([&](Connection& c) { return asCalendarSees.linkMeetingSpansToEvents(c); }).size(), 1u);
}

}  // namespace
}  // namespace orlune
