#include "model/today/today_pick_back_up.h"

#include <gtest/gtest.h>

#include "today_test_day.h"

namespace orlune {
namespace {

using namespace today_testing;
using Reason = TodayPickBackUp::Rejection::Reason;
using Interruption = TodayPickBackUp::Interruption;
using WorkKey = DayFacts::WorkKey;

TodayPickBackUp::Detection detectIn(const TestDay& day) {
  return TodayPickBackUp::detect(day.snapshot, day.facts());
}

// Stream 1 with a titled document from 09:00 for `focus`, then a meeting of 30 minutes.
TestDay meetingAfterFocus(std::int64_t now, std::int64_t focus = 30 * kMinute) {
  TestDay day(now);
  day.stream(1, at(9), at(9) + focus, "Plan.md");
  day.meeting(at(9) + focus, at(9) + focus + 30 * kMinute);
  return day;
}

TEST(TodayPickBackUpTest, ADayWithoutStreamsOrItemsOffersNothing) {
  TestDay day(at(12));
  day.app("chat", at(9), at(10));
  EXPECT_EQ(detectIn(day), TodayPickBackUp::Detection{});
}

TEST(TodayPickBackUpTest, AMeetingInterruptsFocusedWork) {
  const auto detection = detectIn(meetingAfterFocus(at(11)));
  ASSERT_TRUE(detection.item.has_value());
  EXPECT_EQ(*detection.item, (TodayPickBackUp{WorkKey::stream(1),
                                              "Plan.md",
                                              {DaySnapshot::ResourceRef::Kind::document, "/doc/1"},
                                              "org.editor",
                                              30 * kMinute,
                                              Interruption::meeting(at(9, 30))}));
  EXPECT_TRUE(detection.rejections.empty());
}

TEST(TodayPickBackUpTest, TheAgeWindowRunsFromTenMinutesToFourHours) {
  const std::int64_t meetingEnd = at(10);
  const std::pair<std::int64_t, std::optional<Reason>> cases[] = {{599'999, Reason::tooRecent},
                                                                  {600'000, std::nullopt},
                                                                  {14'400'000, std::nullopt},
                                                                  {14'400'001, Reason::tooOld}};
  for (const auto& [age, reason] : cases) {
    const auto detection = detectIn(meetingAfterFocus(meetingEnd + age));
    EXPECT_EQ(detection.item.has_value(), !reason.has_value()) << age;
    if (reason) {
      EXPECT_EQ(detection.rejections,
                (std::vector<TodayPickBackUp::Rejection>{{WorkKey::stream(1), *reason}}));
    }
  }
  // A meeting still going on ends its cut now: too recent.
  TestDay ongoing(at(9, 45));
  ongoing.stream(1, at(9), at(9, 30), "Plan.md");
  ongoing.meeting(at(9, 30), at(9, 45));
  EXPECT_EQ(detectIn(ongoing).rejections.at(0).reason, Reason::tooRecent);
}

TEST(TodayPickBackUpTest, FocusNeedsMoreThanTwentyMinutesMinusAMillisecond) {
  EXPECT_TRUE(detectIn(meetingAfterFocus(at(12), 1'200'000)).item.has_value());
  EXPECT_EQ(detectIn(meetingAfterFocus(at(12), 1'199'999)).rejections.at(0).reason, Reason::focusTooShort);
}

TEST(TodayPickBackUpTest, ComingBackForThreeMinutesResumesTheWork) {
  for (const auto& [back, resumed] : {std::pair{179'999LL, false}, std::pair{180'000LL, true}}) {
    TestDay day = meetingAfterFocus(at(12));
    day.stream(1, at(10), at(10) + back, "Plan.md");
    const auto detection = detectIn(day);
    EXPECT_EQ(detection.item.has_value(), !resumed) << back;
    if (resumed) {
      EXPECT_EQ(detection.rejections.at(0).reason, Reason::resumed);
    }
  }
}

TEST(TodayPickBackUpTest, IdleGapsInterruptFromFifteenMinutesAndSplitSessionsPastTwoHours) {
  struct Case {
    std::int64_t idleMs;
    std::optional<Reason> reason;
  };
  for (const Case& c : {Case{899'999, Reason::noInterruption}, Case{900'000, std::nullopt},
                        Case{7'200'000, std::nullopt}, Case{7'200'001, Reason::sessionEnded}}) {
    TestDay day(at(9, 30) + c.idleMs + 30 * kMinute);
    day.stream(1, at(9), at(9, 30), "Plan.md");
    // Two touching gaps count as one.
    day.idle(at(9, 30), at(9, 30) + c.idleMs / 2);
    day.idle(at(9, 30) + c.idleMs / 2, at(9, 30) + c.idleMs);
    const auto detection = detectIn(day);
    if (c.reason) {
      EXPECT_EQ(detection.rejections.at(0).reason, *c.reason) << c.idleMs;
    } else {
      ASSERT_TRUE(detection.item.has_value()) << c.idleMs;
      EXPECT_EQ(detection.item->interruption, Interruption::idle(c.idleMs));
    }
  }
}

TEST(TodayPickBackUpTest, OtherWorkCutsAtTheMomentItReachesTenMinutes) {
  for (const auto& [awayMs, cuts] : {std::pair{599'999LL, false}, std::pair{600'000LL, true}}) {
    TestDay day(at(11));
    day.stream(1, at(9), at(9, 30), "Plan.md");
    day.app("chat", at(9, 30), at(9, 35));
    day.app("mail", at(9, 35), at(9, 35) + awayMs - 5 * kMinute);
    const auto detection = detectIn(day);
    EXPECT_EQ(detection.item.has_value(), cuts) << awayMs;
    if (cuts) {
      EXPECT_EQ(detection.item->interruption,
                Interruption::otherWork(
                    WorkKey::everythingElse(),
                    TodayNarration::ToolDuration{TodayNarration::Tool::app("chat", "chat"), 5 * kMinute}));
    } else {
      EXPECT_EQ(detection.rejections.at(0).reason, Reason::noInterruption);
    }
  }
  // A meeting between the away pieces stops the count; meeting pieces never count.
  TestDay split(at(11));
  split.stream(1, at(9), at(9, 30), "Plan.md");
  split.app("chat", at(9, 30), at(9, 36));
  split.meeting(at(9, 36), at(9, 38));
  split.app("call", at(9, 36), at(9, 38));
  split.app("mail", at(9, 40), at(9, 46));
  // Without the meeting, 12 minutes of chat and mail would cut at 09:40; with it the meeting is the cut.
  const auto detection = detectIn(split);
  ASSERT_TRUE(detection.item.has_value());
  EXPECT_EQ(detection.item->interruption, Interruption::meeting(at(9, 36)));
}

TEST(TodayPickBackUpTest, NothingToReopenIsRejected) {
  TestDay day = meetingAfterFocus(at(11));
  day.snapshot.segments[0].title.reset();
  EXPECT_EQ(detectIn(day).rejections.at(0).reason, Reason::noOpenableResource);
  day.snapshot.segments[0].title = "Plan.md";
  day.snapshot.segments[0].resource = {DaySnapshot::ResourceRef::Kind::app, "org.editor"};
  EXPECT_EQ(detectIn(day).rejections.at(0).reason, Reason::noOpenableResource);
}

TEST(TodayPickBackUpTest, AtTheSameInterruptionTheLongerFocusWins) {
  TestDay day(at(12));
  day.stream(2, at(8, 30), at(9), "Other.md");
  day.stream(1, at(9), at(9, 40), "Plan.md");
  day.stream(2, at(9, 40), at(10), "Other.md");
  day.meeting(at(10), at(10, 30));
  const auto detection = detectIn(day);
  ASSERT_TRUE(detection.item.has_value());
  EXPECT_EQ(detection.item->key, WorkKey::stream(2));  // interrupted by the meeting, 50 minutes of focus
  EXPECT_EQ(detection.rejections,
            (std::vector<TodayPickBackUp::Rejection>{{WorkKey::stream(1), Reason::outranked}}));
}

}  // namespace
}  // namespace orlune
