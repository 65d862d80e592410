#include <gtest/gtest.h>

#include "base/calendar.h"
#include "model/today/today_narration.h"
#include "today_test_day.h"

namespace orlune {
namespace {

using namespace today_testing;
using namespace TodayNarration;
using Kind = Candidate::Kind;

std::vector<Candidate> candidatesOf(const TestDay& day) {
  const DayFacts facts = day.facts();
  const Totals t = totals(facts);
  return candidates(day.snapshot, facts, t.activeMs, t.byKey, t.subjects, Calendar::utc());
}

std::optional<Candidate> findKind(const std::vector<Candidate>& list, Kind kind) {
  for (const auto& c : list)
    if (c.kind == kind) return c;
  return std::nullopt;
}

std::vector<Kind> kindsOf(const std::vector<Candidate>& list) {
  std::vector<Kind> out;
  for (const auto& c : list) out.push_back(c.kind);
  return out;
}

TEST(TodayNarrationCandidatesTest, AnEmptyDayHasOnlyAQuietStartWithoutTop) {
  TestDay day(at(9));
  const auto list = candidatesOf(day);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].kind, Kind::quietStart);
  EXPECT_TRUE(list[0].fired());
  EXPECT_EQ(std::get<Candidate::QuietStart>(list[0].evidence), (Candidate::QuietStart{0, std::nullopt}));
  EXPECT_TRUE(list[0].details.empty());
}

TEST(TodayNarrationCandidatesTest, TotalsSumEveryKeyAndOrderSubjects) {
  TestDay day(at(12));
  day.stream(7, at(9), at(9, 20));
  day.item(3, at(9, 20), at(9, 40));
  day.app("chat", at(9, 40), at(9, 45));
  const Totals t = totals(day.facts());
  EXPECT_EQ(t.activeMs, 45 * kMinute);
  EXPECT_EQ(t.byKey.at(WorkKey::everythingElse()), 5 * kMinute);
  // Equal time: the stream comes before the item.
  ASSERT_EQ(t.subjects.size(), 2u);
  EXPECT_EQ(t.subjects[0].key, WorkKey::stream(7));
  EXPECT_EQ(t.subjects[1].key, WorkKey::item(3));
}

TEST(TodayNarrationCandidatesTest, ThirtyMinutesEndsTheQuietStartAndBeginsTheDaySoFar) {
  for (const auto& [minutes, quiet] : {std::pair{29.99, true}, std::pair{30.0, false}}) {
    TestDay day(at(12));
    day.stream(1, at(9), at(9, minutes));
    const auto kinds = kindsOf(candidatesOf(day));
    EXPECT_EQ(findKind(candidatesOf(day), Kind::quietStart).has_value(), quiet) << minutes;
    EXPECT_EQ(findKind(candidatesOf(day), Kind::daySoFar).has_value(), !quiet) << minutes;
    EXPECT_FALSE(kinds.empty());
  }
}

TEST(TodayNarrationCandidatesTest, DominantNeedsAThirdAndTwentyMinutes) {
  struct Case {
    std::int64_t topMs;
    std::int64_t otherMs;
    bool fires;
  };
  // 35 % exactly fires; under 1,200,000 never fires.
  for (const Case& c : {Case{1'400'000, 2'600'000, true}, Case{1'400'000, 2'600'001, false},
                        Case{1'199'999, 0, false}, Case{1'200'000, 0, true}}) {
    TestDay day(at(16));
    day.stream(1, at(9), at(9) + c.topMs);
    if (c.otherMs > 0) day.app("chat", at(12), at(12) + c.otherMs);
    const auto list = candidatesOf(day);
    const std::optional<Candidate> dominant = findKind(list, Kind::dominant);
    ASSERT_TRUE(dominant.has_value());
    EXPECT_EQ(dominant->fired(), c.fires) << c.topMs << " " << c.otherMs;
    if (!c.fires) {
      EXPECT_EQ(dominant->unmet, Unmet::belowThreshold);
    }
  }
}

TEST(TodayNarrationCandidatesTest, DominantNamesASecondOfAtLeastAFifth) {
  TestDay day(at(16));
  day.stream(1, at(9), at(10));         // 60 min
  day.stream(2, at(10), at(10, 20));    // 20 min = 0.2 of 100
  day.app("chat", at(11), at(11, 20));  // 20 min
  const std::optional<Candidate> dominant = findKind(candidatesOf(day), Kind::dominant);
  ASSERT_TRUE(dominant.has_value());
  const auto& evidence = std::get<Candidate::Dominant>(dominant->evidence);
  ASSERT_TRUE(evidence.second.has_value());
  EXPECT_EQ(evidence.second->key, WorkKey::stream(2));
  // Details of both, over the whole day: each stream has one document over the floor.
  ASSERT_EQ(dominant->details.size(), 2u);
  EXPECT_EQ(dominant->details.at(WorkKey::stream(1)).items, (std::vector<ItemDuration>{{100, 60 * kMinute}}));
  EXPECT_FALSE(dominant->recent);  // the top's last piece ended at 10:00, more than an hour ago
}

TEST(TodayNarrationCandidatesTest, MeetingHeavyCountsWorkMeetingsAgainstWorkingTime) {
  struct Case {
    int meetings;
    bool workingDay;
    bool fires;
  };
  for (const Case& c :
       {Case{1, true, false}, Case{2, true, true}, Case{2, false, false}, Case{3, false, true}}) {
    TestDay day(at(10, 30));
    if (!c.workingDay) day.snapshot.config.workingHours.clear();
    for (int i = 0; i < c.meetings; ++i) {
      day.meeting(at(9, i * 30), at(9, i * 30 + 25));
      day.app("call", at(9, i * 30), at(9, i * 30 + 25));
    }
    day.meeting(at(8), at(8, 10), WorkClass::personal);  // never counted
    const std::optional<Candidate> heavy = findKind(candidatesOf(day), Kind::meetingHeavy);
    ASSERT_TRUE(heavy.has_value());
    EXPECT_EQ(heavy->fired(), c.fires) << c.meetings << c.workingDay;
    EXPECT_EQ(std::get<Candidate::MeetingHeavy>(heavy->evidence).count, c.meetings);
  }
}

TEST(TodayNarrationCandidatesTest, MeetingHeavyNeedsRecordedMeetingTime) {
  struct Case {
    std::int64_t recordedInEachMs;
    bool fires;
  };
  for (const Case& c : {Case{0, false}, Case{100, false}, Case{1'000, true}, Case{25 * kMinute, true}}) {
    TestDay day(at(12));
    day.stream(1, at(9), at(10));
    for (int i = 0; i < 3; ++i) {
      const std::int64_t start = at(10, i * 30);
      day.meeting(start, start + 25 * kMinute);
      if (c.recordedInEachMs > 0) day.app("call", start, start + c.recordedInEachMs);
    }
    const std::optional<Candidate> heavy = findKind(candidatesOf(day), Kind::meetingHeavy);
    ASSERT_TRUE(heavy.has_value());
    EXPECT_EQ(heavy->fired(), c.fires) << c.recordedInEachMs;
    if (!c.fires) {
      EXPECT_EQ(heavy->unmet, Unmet::belowThreshold);
    }
    EXPECT_EQ(std::get<Candidate::MeetingHeavy>(heavy->evidence),
              (Candidate::MeetingHeavy{3, 3 * c.recordedInEachMs}));
  }
}

TEST(TodayNarrationCandidatesTest, SplitAroundTakesTheLongestMeetingBetweenTopPieces) {
  TestDay day(at(16));
  day.stream(1, at(9), at(10));
  day.meeting(at(10, 5), at(10, 20));
  day.stream(1, at(10, 30), at(11));
  day.meeting(at(11, 5), at(11, 35));
  day.stream(1, at(11, 40), at(12, 30));
  const auto list = candidatesOf(day);
  const std::optional<Candidate> split = findKind(list, Kind::splitAround);
  ASSERT_TRUE(split.has_value());
  EXPECT_TRUE(split->fired());
  EXPECT_EQ(std::get<Candidate::SplitAround>(split->evidence).meeting.start, at(11, 5));
  // It follows dominant in the list.
  EXPECT_EQ(kindsOf(list)[1], Kind::dominant);
  EXPECT_EQ(kindsOf(list)[2], Kind::splitAround);

  TestDay after(at(16));
  after.stream(1, at(9), at(10));
  after.meeting(at(10, 5), at(10, 20));
  const std::optional<Candidate> unmet = findKind(candidatesOf(after), Kind::splitAround);
  ASSERT_TRUE(unmet.has_value());
  EXPECT_EQ(unmet->unmet, Unmet::belowThreshold);
  EXPECT_EQ(std::get<Candidate::SplitAround>(unmet->evidence).meeting.start, at(10, 5));
}

TEST(TodayNarrationCandidatesTest, SinceBoundaryNeedsTwentyMinutesAndNotTheWholeDay) {
  // A meeting ended 19 minutes ago: below threshold whatever the work since.
  TestDay recent(at(12));
  recent.stream(1, at(9), at(10));
  recent.meeting(at(11), at(11, 41));
  recent.stream(2, at(11, 41), at(12));
  EXPECT_EQ(findKind(candidatesOf(recent), Kind::sinceBoundary)->unmet, Unmet::belowThreshold);

  // Nearly all of the day came after the boundary: start of day.
  TestDay early(at(12));
  early.meeting(at(8), at(8, 10));
  early.stream(1, at(8, 10), at(12));
  EXPECT_EQ(findKind(candidatesOf(early), Kind::sinceBoundary)->unmet, Unmet::startOfDay);

  // Fires and lists the subject above the floor.
  TestDay fires(at(12));
  fires.stream(1, at(8), at(10));
  fires.meeting(at(10), at(10, 30));
  fires.stream(2, at(10, 30), at(11, 30));
  const std::optional<Candidate> since = findKind(candidatesOf(fires), Kind::sinceBoundary);
  ASSERT_TRUE(since->fired());
  const auto& evidence = std::get<Candidate::SinceBoundary>(since->evidence);
  EXPECT_EQ(evidence.subjects, (std::vector<KeyDuration>{{WorkKey::stream(2), 60 * kMinute}}));
  EXPECT_EQ(evidence.boundary.end, at(10, 30));
  EXPECT_FALSE(since->recent);  // the boundary ended 90 minutes ago
}

TEST(TodayNarrationCandidatesTest, SwitchCountNeedsMovesAmongThreeSubjectsNoneHoldingHalf) {
  const auto build = [](std::vector<std::int64_t> order,
                        std::int64_t minutesEach) -> std::optional<Candidate> {
    TestDay day(at(14));
    std::int64_t t = at(9);
    for (auto id : order) {
      day.stream(id, t, t + minutesEach * kMinute);
      t += minutesEach * kMinute;
    }
    return findKind(candidatesOf(day), Kind::switchCount);
  };
  // Seven alternations between two subjects: fewer than three qualify.
  EXPECT_EQ(build({1, 2, 1, 2, 1, 2, 1, 2}, 10)->unmet, Unmet::belowThreshold);
  // Four moves among three subjects.
  const std::optional<Candidate> fired = build({1, 2, 3, 1, 2}, 10);
  EXPECT_TRUE(fired->fired());
  EXPECT_EQ(std::get<Candidate::SwitchCount>(fired->evidence).moves, 4);
  EXPECT_TRUE(std::get<Candidate::SwitchCount>(fired->evidence).allStreams);
  // One subject holds half of the time.
  EXPECT_EQ(build({1, 2, 1, 3, 1}, 10)->unmet, Unmet::heldByOneSubject);
}

TEST(TodayNarrationCandidatesTest, FocusBlockNeedsTwentyFiveMinutesAndASubjectShare) {
  TestDay day(at(12));
  day.stream(1, at(9), at(9, 25));
  const std::optional<Candidate> focus = findKind(candidatesOf(day), Kind::focusBlock);
  ASSERT_TRUE(focus.has_value());
  EXPECT_TRUE(focus->fired());
  EXPECT_DOUBLE_EQ(focus->magnitude, 25.0 / 90.0);

  TestDay shorter(at(12));
  shorter.stream(1, at(9), at(9, 24));
  EXPECT_EQ(findKind(candidatesOf(shorter), Kind::focusBlock)->unmet, Unmet::belowThreshold);
}

TEST(TodayNarrationCandidatesTest, DetailsFallBackToToolsAndDropSubjectsUnderTheFloor) {
  TestDay day(at(12));
  // A stream whose time is spent in an app without a thing: tools, no items.
  auto& s = day.stream(1, at(9), at(9, 40));
  s.thingKind = EntityResolver::ThingKind::app;
  s.site = "example.org";
  day.stream(2, at(9, 40), at(9, 44));  // under 5 minutes: no detail
  const DayFacts facts = day.facts();
  const auto d =
      details({WorkKey::stream(1), WorkKey::stream(2), WorkKey::everythingElse()}, day.snapshot, facts,
              std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
  ASSERT_EQ(d.size(), 1u);
  EXPECT_TRUE(d.at(WorkKey::stream(1)).items.empty());
  EXPECT_EQ(d.at(WorkKey::stream(1)).tools,
            (std::vector<ToolDuration>{{Tool::site("example.org"), 40 * kMinute}}));
}

TEST(TodayNarrationCandidatesTest, WorkingTimeSoFarCountsTheScheduleUpToNow) {
  TestDay day(at(10, 30));
  EXPECT_EQ(workingMsSoFar(day.snapshot, Calendar::utc()), 90 * kMinute);
  day.snapshot.config.workingHours.clear();  // an unreadable schedule counts as none
  EXPECT_EQ(workingMsSoFar(day.snapshot, Calendar::utc()), 0);
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

using namespace today_testing;
using namespace TodayNarration;

TEST(TodayNarrationCandidatesMoreTest, QuietStartNamesATopOfFiveMinutesAndATenth) {
  TestDay day(at(10));
  day.stream(1, at(9), at(9, 5));
  day.app("chat", at(9, 5), at(9, 20));
  const DayFacts facts = day.facts();
  const Totals t = totals(facts);
  const auto quiet = quietStartCandidate(t.activeMs, t.subjects, day.snapshot, facts);
  ASSERT_TRUE(quiet.has_value());
  EXPECT_EQ(std::get<Candidate::QuietStart>(quiet->evidence).top,
            (KeyDuration{WorkKey::stream(1), 5 * kMinute}));
  EXPECT_TRUE(quiet->details.contains(WorkKey::stream(1)));
}

TEST(TodayNarrationCandidatesMoreTest, PiecesInsideAPersonalMeetingAreLeftOutOfTheTimeSinceABoundary) {
  // A personal meeting running until now: its start is the last boundary that ended, and the
  // 30 minutes inside it do not count as time since.
  TestDay day(at(12, 30));
  day.stream(1, at(8), at(10));
  day.meeting(at(10), at(10, 20));
  day.stream(2, at(10, 20), at(12));
  day.meeting(at(12), at(12, 30), WorkClass::personal);
  day.app("video", at(12), at(12, 30), WorkClass::personal);
  const DayFacts facts = day.facts();
  const Totals t = totals(facts);
  const auto since = sinceBoundaryCandidate(day.snapshot, facts, t.activeMs);
  ASSERT_TRUE(since.has_value());
  EXPECT_EQ(std::get<Candidate::SinceBoundary>(since->evidence).boundary.end, at(12));
  EXPECT_EQ(std::get<Candidate::SinceBoundary>(since->evidence).activeMs, 0);
  EXPECT_EQ(since->unmet, Unmet::belowThreshold);
  // The personal meeting never counts towards meetingHeavy.
  EXPECT_EQ(
      std::get<Candidate::MeetingHeavy>(meetingHeavyCandidate(day.snapshot, facts, Calendar::utc())->evidence)
          .count,
      1);
}

}  // namespace
}  // namespace orlune
