#include "model/day/day_facts.h"

#include <gtest/gtest.h>

#include "database/sql/sql_error.h"

namespace orlune {
namespace {

using Key = DayFacts::WorkKey;
constexpr std::int64_t kFactsMinute = 60'000;
constexpr std::int64_t kFactsTen = 36'000'000;  // 10:00 on the epoch's day

std::int64_t factsAt(double minutesAfterTen) {
  return kFactsTen + static_cast<std::int64_t>(minutesAfterTen * kFactsMinute);
}

DaySnapshot::Segment factsSegment(double from, double to, std::optional<std::int64_t> stream = {},
                                  WorkClass workClass = WorkClass::work) {
  DaySnapshot::Segment s;
  s.start = factsAt(from);
  s.end = factsAt(to);
  s.appName = "Editor";
  s.bundleID = "com.editor";
  s.category = "Development";
  s.streamID = stream;
  s.thingID = stream ? std::optional<std::int64_t>(*stream + 1000) : std::nullopt;
  s.thingKind = stream ? std::optional(EntityResolver::ThingKind::document) : std::nullopt;
  s.workClass = workClass;
  return s;
}

DaySnapshot::Meeting factsMeeting(double from, double to, WorkClass workClass = WorkClass::work) {
  return DaySnapshot::Meeting{factsAt(from), factsAt(to), std::nullopt, {}, workClass};
}

DayFacts::Piece factsPiece(Key key, double from, double to) { return {key, factsAt(from), factsAt(to)}; }

TEST(DayFactsTest, AnEmptySnapshotGivesNoFacts) {
  DaySnapshot snapshot;
  snapshot.now = 123;
  snapshot.meetings = {factsMeeting(-600, -590)};
  snapshot.meetings.clear();
  const DayFacts facts(snapshot);
  EXPECT_EQ(facts.now, 123);
  EXPECT_TRUE(facts.pieces.empty());
  EXPECT_TRUE(facts.pieceSegments.empty());
  EXPECT_TRUE(facts.stretches.empty());
  EXPECT_TRUE(facts.boundaries.empty());
  EXPECT_FALSE(facts.sinceLastBoundary);
}

TEST(DayFactsTest, SegmentKeys) {
  using ThingKind = EntityResolver::ThingKind;
  struct Case {
    const char* name;
    WorkClass workClass;
    std::optional<std::int64_t> stream;
    std::optional<std::int64_t> thing;
    std::optional<ThingKind> kind;
    std::optional<std::string> site;
    std::optional<std::string> url;
    Key expected;
  };
  const std::vector<Case> cases = {
      {"personal beats its stream", WorkClass::personal, 4, 9, ThingKind::document, {}, {}, Key::personal()},
      {"stream", WorkClass::unknown, 4, 9, ThingKind::app, {}, {}, Key::stream(4)},
      {"no thing", WorkClass::work, {}, {}, {}, {}, {}, Key::everythingElse()},
      {"document", WorkClass::work, {}, 9, ThingKind::document, {}, {}, Key::item(9)},
      {"pull request", WorkClass::work, {}, 9, ThingKind::pullRequest, {}, {}, Key::item(9)},
      {"issue", WorkClass::work, {}, 9, ThingKind::issue, {}, {}, Key::item(9)},
      {"repository", WorkClass::work, {}, 9, ThingKind::repository, {}, {}, Key::item(9)},
      {"chat channel", WorkClass::work, {}, 9, ThingKind::slackChannel, {}, {}, Key::everythingElse()},
      {"app", WorkClass::work, {}, 9, ThingKind::app, {}, {}, Key::everythingElse()},
      {"unknown kind", WorkClass::work, {}, 9, {}, {}, {}, Key::everythingElse()},
      {"search page",
       WorkClass::work,
       {},
       9,
       ThingKind::webPage,
       "Google.com",
       "https://google.com/search?q=a",
       Key::everythingElse()},
      {"whole-site search engine",
       WorkClass::work,
       {},
       9,
       ThingKind::webPage,
       "duckduckgo.com",
       {},
       Key::everythingElse()},
      {"other page",
       WorkClass::work,
       {},
       9,
       ThingKind::webPage,
       "google.com",
       "https://google.com/maps",
       Key::item(9)},
      {"page without site",
       WorkClass::work,
       {},
       9,
       ThingKind::webPage,
       {},
       "https://duckduckgo.com/?q=a",
       Key::item(9)},
  };
  for (const Case& c : cases) {
    DaySnapshot::Segment s = factsSegment(0, 10);
    s.workClass = c.workClass;
    s.streamID = c.stream;
    s.thingID = c.thing;
    s.thingKind = c.kind;
    s.site = c.site;
    s.resource = c.url ? DaySnapshot::ResourceRef{DaySnapshot::ResourceRef::Kind::url, *c.url}
                       : DaySnapshot::ResourceRef{DaySnapshot::ResourceRef::Kind::app, "com.editor"};
    EXPECT_EQ(DayFacts::workKey(s), c.expected) << c.name;
  }
}

TEST(DayFactsTest, WorkKeysOrderByCaseThenId) {
  std::vector<Key> keys = {Key::personal(),       Key::item(-1),   Key::meeting(), Key::stream(5),
                           Key::everythingElse(), Key::stream(-2), Key::item(3)};
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<Key>{Key::stream(-2), Key::stream(5), Key::item(-1), Key::item(3),
                                    Key::everythingElse(), Key::meeting(), Key::personal()}));
  EXPECT_EQ(DayFacts::WorkKeyHash{}(Key::stream(5)), DayFacts::WorkKeyHash{}(Key::stream(5)));
}

TEST(DayFactsTest, PiecesTrimOverlapsAndCarveOutMeetings) {
  // Overlap trimmed; a segment inside the previous one vanishes.
  auto cut = DayFacts::piecesOf(
      {factsSegment(0, 30, 1), factsSegment(20, 40, 2), factsSegment(25, 35, 3), factsSegment(50, 60, 4)},
      {});
  EXPECT_EQ(cut.pieces, (std::vector<DayFacts::Piece>{factsPiece(Key::stream(1), 0, 30),
                                                      factsPiece(Key::stream(2), 30, 40),
                                                      factsPiece(Key::stream(4), 50, 60)}));
  EXPECT_EQ(cut.segmentIndexes, (std::vector<std::size_t>{0, 1, 3}));

  cut = DayFacts::piecesOf({factsSegment(0, 60, 1)}, {factsMeeting(20, 40)});
  EXPECT_EQ(cut.pieces, (std::vector<DayFacts::Piece>{factsPiece(Key::stream(1), 0, 20),
                                                      factsPiece(Key::meeting(), 20, 40),
                                                      factsPiece(Key::stream(1), 40, 60)}));
  EXPECT_EQ(cut.segmentIndexes, (std::vector<std::size_t>{0, 0, 0}));

  cut = DayFacts::piecesOf({factsSegment(0, 60, 1)}, {factsMeeting(20, 40, WorkClass::personal)});
  EXPECT_EQ(cut.pieces[1].key, Key::personal());

  // Meetings over the segment's edges, and overlapping meetings leave no
  // empty pieces.
  cut = DayFacts::piecesOf({factsSegment(10, 50, 1)},
                           {factsMeeting(0, 20), factsMeeting(15, 50), factsMeeting(40, 70)});
  EXPECT_EQ(cut.pieces, (std::vector<DayFacts::Piece>{factsPiece(Key::meeting(), 10, 20),
                                                      factsPiece(Key::meeting(), 20, 50)}));
}

TEST(DayFactsTest, BoundariesFromMeetingsAndMergedIdleGaps) {
  using Kind = DayFacts::Boundary::Kind;
  using Gap = DaySnapshot::IdleGap;
  const std::int64_t now = factsAt(200);
  const auto boundaries = DayFacts::boundariesOf(
      {factsMeeting(0, 30), factsMeeting(190, 220)},
      {Gap{Gap::Kind::betweenBlocks, factsAt(110), factsAt(115)},
       Gap{Gap::Kind::break_, factsAt(100), factsAt(110)},
       Gap{Gap::Kind::unobserved, factsAt(140), factsAt(140) + 14 * kFactsMinute + 59'999}},
      now);
  EXPECT_EQ(boundaries, (std::vector<DayFacts::Boundary>{{Kind::meetingStart, factsAt(0), factsAt(0)},
                                                         {Kind::meetingEnd, factsAt(30), factsAt(30)},
                                                         {Kind::idleGap, factsAt(100), factsAt(115)},
                                                         {Kind::meetingStart, factsAt(190), factsAt(190)}}));
  // A meeting ending exactly at now is not over.
  EXPECT_EQ(DayFacts::boundariesOf({factsMeeting(0, 30)}, {}, factsAt(30)).size(), 1u);
}

TEST(DayFactsTest, WorkRunsSplitAtLongGapsAndMeetings) {
  const auto gapOf = [](std::int64_t gapMs) {
    return std::vector<DayFacts::Piece>{{Key::stream(1), 0, 60'000},
                                        {Key::stream(1), 60'000 + gapMs, 120'000 + gapMs}};
  };
  EXPECT_EQ(DayFacts::workRuns(gapOf(300'000), {}).size(), 1u);
  EXPECT_EQ(DayFacts::workRuns(gapOf(300'001), {}).size(), 2u);

  const std::vector<DayFacts::Piece> pieces = {
      factsPiece(Key::stream(1), 0, 10), factsPiece(Key::meeting(), 10, 20),
      factsPiece(Key::stream(1), 20, 30), factsPiece(Key::stream(1), 31, 40),
      factsPiece(Key::stream(1), 41, 50)};
  // The second piece lies inside the meeting; a meeting starting in the gap
  // 40–41 cuts there too.
  const auto runs = DayFacts::workRuns(pieces, {factsMeeting(10, 20), factsMeeting(40.5, 40.6)});
  EXPECT_EQ(runs, (std::vector<DayFacts::WorkRun>{{0, 1}, {2, 4}, {4, 5}}));
}

TEST(DayFactsTest, StretchesNeedFifteenMinutesAndThreeQuartersOfTheTime) {
  const Key a = Key::stream(1);
  const Key b = Key::item(2);
  auto single = DayFacts::stretchesOf({factsPiece(a, 0, 15)}, {});
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0], (DayFacts::Stretch{a, factsAt(0), factsAt(15), 900'000, 900'000}));
  EXPECT_TRUE(DayFacts::stretchesOf({{a, factsAt(0), factsAt(15) - 1'000}}, {}).empty());

  // 14 of 20 minutes (0.7): none; 15 of 20 (0.75): one.
  EXPECT_TRUE(
      DayFacts::stretchesOf({factsPiece(a, 0, 7), factsPiece(b, 7, 13), factsPiece(a, 13, 20)}, {}).empty());
  const auto dominated =
      DayFacts::stretchesOf({factsPiece(a, 0, 8), factsPiece(b, 8, 13), factsPiece(a, 13, 20)}, {});
  ASSERT_EQ(dominated.size(), 1u);
  EXPECT_EQ(dominated[0],
            (DayFacts::Stretch{a, factsAt(0), factsAt(20), 20 * kFactsMinute, 15 * kFactsMinute}));

  // Gaps between pieces count toward the span but not toward the time.
  const auto gapped = DayFacts::stretchesOf({factsPiece(a, 0, 8), factsPiece(a, 12, 20)}, {});
  ASSERT_EQ(gapped.size(), 1u);
  EXPECT_EQ(gapped[0].activeMs, 16 * kFactsMinute);
  EXPECT_EQ(gapped[0].end - gapped[0].start, 20 * kFactsMinute);

  // Two equally long stretches of one key: the earlier stays. Sorted by
  // length, then start, then key.
  const auto several = DayFacts::stretchesOf(
      {factsPiece(a, 0, 20), factsPiece(Key::everythingElse(), 20, 40), factsPiece(a, 100, 120),
       factsPiece(b, 200, 230), factsPiece(Key::personal(), 300, 400)},
      {});
  EXPECT_EQ(several, (std::vector<DayFacts::Stretch>{
                         {b, factsAt(200), factsAt(230), 30 * kFactsMinute, 30 * kFactsMinute},
                         {a, factsAt(0), factsAt(20), 20 * kFactsMinute, 20 * kFactsMinute}}));
}

TEST(DayFactsTest, SinceTheLastBoundary) {
  using Kind = DayFacts::Boundary::Kind;
  const DayFacts::Boundary boundary{Kind::meetingEnd, factsAt(30), factsAt(30)};
  const auto since =
      DayFacts::sinceBoundary(boundary, {factsPiece(Key::stream(1), 0, 40), factsPiece(Key::item(3), 40, 50),
                                         factsPiece(Key::stream(1), 50, 55), factsPiece(Key::item(2), 55, 70),
                                         factsPiece(Key::everythingElse(), 70, 71)});
  EXPECT_EQ(since.boundary, boundary);
  EXPECT_EQ(since.activeMs, 41 * kFactsMinute);
  EXPECT_EQ(since.durations, (std::vector<DayFacts::KeyDuration>{{Key::stream(1), 15 * kFactsMinute},
                                                                 {Key::item(2), 15 * kFactsMinute},
                                                                 {Key::item(3), 10 * kFactsMinute},
                                                                 {Key::everythingElse(), kFactsMinute}}));
  const auto after =
      DayFacts::sinceBoundary({Kind::idleGap, factsAt(0), factsAt(100)}, {factsPiece(Key::stream(1), 0, 40)});
  EXPECT_EQ(after.activeMs, 0);
  EXPECT_TRUE(after.durations.empty());
}

TEST(DayFactsTest, AWholeDay) {
  DaySnapshot snapshot;
  snapshot.now = factsAt(120);
  snapshot.segments = {factsSegment(0, 60, 1), factsSegment(60, 100, 2), factsSegment(100, 110)};
  snapshot.meetings = {factsMeeting(20, 40), factsMeeting(110, 130)};
  snapshot.idleGaps = {};
  const DayFacts facts(snapshot);
  EXPECT_EQ(facts.meetings, snapshot.meetings);
  EXPECT_EQ(facts.pieces.size(), 5u);
  EXPECT_EQ(facts.pieceSegments, (std::vector<std::size_t>{0, 0, 0, 1, 2}));
  ASSERT_EQ(facts.boundaries.size(), 3u);  // start, end, start (the second meeting is not over)
  ASSERT_TRUE(facts.sinceLastBoundary);
  EXPECT_EQ(facts.sinceLastBoundary->boundary.start, factsAt(110));
  EXPECT_EQ(facts.sinceLastBoundary->activeMs, 0);
  ASSERT_EQ(facts.stretches.size(), 2u);
  EXPECT_EQ(facts.stretches[0].key, Key::stream(2));  // 40 minutes after the meeting
  EXPECT_EQ(facts.stretches[1].key, Key::stream(1));
  EXPECT_EQ(facts.stretches[1].end, factsAt(20));  // 0–20 and 40–60 are cut by the meeting
}

TEST(DayFactsTest, BoundaryKindsUseTheirStoredNames) {
  using Kind = DayFacts::Boundary::Kind;
  for (Kind kind : {Kind::meetingStart, Kind::meetingEnd, Kind::idleGap}) {
    EXPECT_EQ(decodeBoundaryKindJson(encodeBoundaryKindJson(kind)), kind);
  }
  EXPECT_EQ(encodeBoundaryKindJson(Kind::idleGap), "\"idleGap\"");
  EXPECT_THROW(decodeBoundaryKindJson("\"IdleGap\""), DecodingError);
  EXPECT_THROW(decodeBoundaryKindJson("3"), DecodingError);
}

}  // namespace
}  // namespace orlune
