#include "profile/claims/you_profile_meetings_claims.h"

#include <gtest/gtest.h>

#include "claims_fixture.h"

namespace orlune::claims_fixture {
namespace {
namespace MT = YouProfileMeetingsClaims;
using CalendarKind = YouProfileClaimChapterFacts::CalendarMeetingKind;
using M = YouProfileWindowMeasurement;

ClaimDay meetingDay(const std::string& key, std::int64_t meetingMs, std::int64_t focusMs = 0) {
  auto chapter = activeChapter();
  chapter.recordedMeetings.durationMs = meetingMs;
  chapter.longStretchesMs = {focusMs};
  return claimDay(scheduledFact(key), chapter);
}

ClaimDays meetingDays(const std::string& first, int count, std::int64_t meetingMs, std::int64_t focusMs = 0) {
  return claimDays(weekdaysFrom(first, count),
                   [&](const std::string& day, int) { return meetingDay(day, meetingMs, focusMs); });
}

ClaimDay calendarDay(const std::string& key, std::vector<CalendarKind> kinds) {
  auto day = meetingDay(key, 0);
  day.chapter.calendarMeetings = std::move(kinds);
  return day;
}

CalendarKind sized(YouProfileMeetingSize size, std::int64_t ms) {
  return CalendarKind{size, false, YouProfileClaimChapterFacts::Organizer::unknown, false, 1, ms};
}

TEST(YouProfileMeetingsClaimsTest, WeeklyMeetingTimeStretchesTheMeanOverAllFacts) {
  const auto days = meetingDays(kClaimsRecentStart, 6, 30 * kClaimsMinute);  // 3 h in all
  EXPECT_EQ(MT::weeklyMeetingMs(days, 10, 2), 9'000'000);
  EXPECT_EQ(MT::weeklyMeetingMs(days, 4, 2), 5'400'000);  // never fewer days than given
  EXPECT_EQ(MT::weeklyMeetingMs(days, 10, 0), std::nullopt);
  EXPECT_EQ(MT::weeklyMeetingMs({}, 10, 2), std::nullopt);
}

TEST(YouProfileMeetingsClaimsTest, MeetingTimeHalvesAndTheirFloor) {
  struct TimeCase {
    std::int64_t olderWeekMs;
    std::int64_t newerWeekMs;
    std::int64_t recentTotalMs;  // over 3 recent days, a week is half of it
    std::optional<YouProfileClaimTier> tier;
    std::int64_t weeklyMs;
  };
  const std::vector<TimeCase> cases = {
      {3 * kClaimsHour, 3 * kClaimsHour + 30 * kClaimsMinute, 0, YouProfileClaimTier::recurring,
       3 * kClaimsHour + 15 * kClaimsMinute},
      {3 * kClaimsHour, 4 * kClaimsHour, 8 * kClaimsHour, YouProfileClaimTier::recent, 4 * kClaimsHour},
      {1'799'995, 1'799'995, 3'599'990, std::nullopt, 0},  // under 30 minutes a week either way
      {1'799'995, 1'799'995, 3'600'000, YouProfileClaimTier::recent, 1'800'000},
  };
  for (const auto& item : cases) {
    ContextFixture fixture;
    fixture.older = meetingDays(kClaimsOlderStart, 5, item.olderWeekMs / 5);  // one week
    fixture.newer = meetingDays(kClaimsNewerStart, 5, item.newerWeekMs / 5);
    fixture.recent = meetingDays(kClaimsRecentStart, 3, item.recentTotalMs / 3);
    const auto observation = MT::meetingTime(fixture.context());
    ASSERT_EQ(observation.has_value(), item.tier.has_value()) << item.olderWeekMs << " " << item.newerWeekMs;
    if (!observation) continue;
    EXPECT_EQ(observation->tier, *item.tier);
    EXPECT_EQ(observation->id, "meetings.time");
    EXPECT_EQ(observation->section, YouProfileSectionID::collaborationAndMeetings);
    EXPECT_EQ(observation->relevance, 65);
    EXPECT_EQ(observation->finding, (YouProfileObservationFinding{YouProfileMeetingTime{item.weeklyMs}}));
    EXPECT_EQ(observation->evidence.comparison,
              *item.tier == YouProfileClaimTier::recurring
                  ? "Recorded meeting time a week, older half against newer half"
                  : "Recorded meeting time a week over the last two weeks");
  }
}

TEST(YouProfileMeetingsClaimsTest, MeetingTimeVariantUsesTheWindowFacts) {
  ContextFixture fixture;
  fixture.older = meetingDays(kClaimsOlderStart, 5, kClaimsHour);
  fixture.newer = meetingDays(kClaimsNewerStart, 5, kClaimsHour);
  fixture.recent = meetingDays(kClaimsRecentStart, 5, 2 * kClaimsHour);
  // Five more window facts without chapter material: the five days stand for ten.
  for (const auto& key : weekdaysFrom("2024-04-29", 5))
    fixture.recentFactsWithoutChapter.push_back(scheduledFact(key));
  auto observation = MT::meetingTime(fixture.context());
  ASSERT_TRUE(observation && observation->variant);
  EXPECT_EQ(observation->variant->agreement, YouProfileWindowAgreement::differed);
  EXPECT_EQ(observation->variant->measurement, (M{M::MeetingTime{10 * kClaimsHour}}));
  fixture.recentFactsWithoutChapter.clear();
  observation = MT::meetingTime(fixture.context());
  EXPECT_EQ(observation->variant->agreement, YouProfileWindowAgreement::held);  // 5 h a week, as the halves
  fixture.recent.pop_back();
  observation = MT::meetingTime(fixture.context());
  EXPECT_EQ(observation->variant->agreement, YouProfileWindowAgreement::insufficient);
  EXPECT_FALSE(observation->variant->measurement);
}

TEST(YouProfileMeetingsClaimsTest, LeadingSizeNeedsAnHourAndKeepsTheSmallerSizeOnTies) {
  using Size = YouProfileMeetingSize;
  struct SizeCase {
    std::vector<CalendarKind> kinds;
    std::optional<MT::LeadingSize> leading;
  };
  const std::vector<SizeCase> cases = {
      {{sized(Size::smallGroup, 59 * kClaimsMinute)}, std::nullopt},
      {{sized(Size::oneOnOne, kClaimsHour), sized(Size::smallGroup, kClaimsHour)},
       MT::LeadingSize{Size::oneOnOne, 0.5}},
      {{sized(Size::smallGroup, kClaimsHour), sized(Size::largeGroup, kClaimsHour)},
       MT::LeadingSize{Size::smallGroup, 0.5}},
      {{sized(Size::oneOnOne, kClaimsHour), sized(Size::largeGroup, 3 * kClaimsHour)},
       MT::LeadingSize{Size::largeGroup, 0.75}},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(MT::leadingSize(ClaimDays{calendarDay("2024-01-01", item.kinds)}), item.leading)
        << item.kinds.size();
  }
  EXPECT_EQ(MT::leadingSize(ClaimDays{meetingDay("2024-01-01", 5 * kClaimsHour)}),
            std::nullopt);  // no calendar read
}

TEST(YouProfileMeetingsClaimsTest, MeetingKindOverCalendarDays) {
  using Size = YouProfileMeetingSize;
  const auto calendarDays = [](const char* first, int count, std::vector<CalendarKind> kinds) {
    return claimDays(weekdaysFrom(first, count),
                     [&](const std::string& day, int) { return calendarDay(day, kinds); });
  };
  ContextFixture fixture;
  fixture.older = calendarDays(
      kClaimsOlderStart, 5, {sized(Size::smallGroup, 3 * kClaimsHour), sized(Size::oneOnOne, kClaimsHour)});
  fixture.older.push_back(meetingDay("2024-01-08", kClaimsHour));  // no calendar that day: not counted
  fixture.newer = calendarDays(
      kClaimsNewerStart, 5, {sized(Size::smallGroup, 2 * kClaimsHour), sized(Size::oneOnOne, kClaimsHour)});

  struct VariantCase {
    ClaimDays recent;
    YouProfileWindowAgreement agreement;
    std::optional<M> measurement;
  };
  const std::vector<VariantCase> cases = {
      {calendarDays(kClaimsRecentStart, 5, {sized(Size::smallGroup, 10 * kClaimsMinute)}),
       YouProfileWindowAgreement::differed, M{M::MeetingKind{Size::smallGroup, 0}}},
      {calendarDays(kClaimsRecentStart, 5,
                    {sized(Size::smallGroup, kClaimsHour), sized(Size::oneOnOne, kClaimsHour / 3)}),
       YouProfileWindowAgreement::held, M{M::MeetingKind{Size::smallGroup, 0.75}}},
      {calendarDays(kClaimsRecentStart, 5, {sized(Size::largeGroup, kClaimsHour)}),
       YouProfileWindowAgreement::differed, M{M::MeetingKind{Size::largeGroup, 1}}},
      {calendarDays(kClaimsRecentStart, 4, {sized(Size::smallGroup, kClaimsHour)}),
       YouProfileWindowAgreement::insufficient, std::nullopt},
  };
  for (const auto& item : cases) {
    fixture.recent = item.recent;
    const auto observation = MT::meetingKind(fixture.context());
    ASSERT_TRUE(observation);
    EXPECT_EQ(observation->id, "meetings.kind.small_group");
    EXPECT_EQ(observation->tier, YouProfileClaimTier::recurring);
    EXPECT_EQ(observation->relevance, 50);
    EXPECT_EQ(observation->evidence.eligibleDays, 10);
    // 25 h of small groups in 35 h of calendar meetings.
    EXPECT_EQ(observation->finding,
              (YouProfileObservationFinding{YouProfileMeetingKind{Size::smallGroup, 25.0 / 35}}));
    ASSERT_TRUE(observation->variant);
    EXPECT_EQ(observation->variant->agreement, item.agreement);
    EXPECT_EQ(observation->variant->measurement, item.measurement);
  }

  // Halves that differ in share fall back to the last two weeks' own size.
  fixture.newer = calendarDays(kClaimsNewerStart, 5,
                               {sized(Size::smallGroup, kClaimsHour), sized(Size::oneOnOne, kClaimsHour)});
  fixture.recent = calendarDays(kClaimsRecentStart, 3, {sized(Size::oneOnOne, kClaimsHour)});
  const auto recent = MT::meetingKind(fixture.context());
  ASSERT_TRUE(recent);
  EXPECT_EQ(recent->tier, YouProfileClaimTier::recent);
  EXPECT_EQ(recent->id, "meetings.kind.one_on_one");
  EXPECT_EQ(recent->evidence.comparison, "Calendar meeting time by number of people over the last two weeks");
}

TEST(YouProfileMeetingsClaimsTest, ClearDifferenceOfMeetingTime) {
  struct DifferenceCase {
    std::int64_t value;
    std::int64_t baseline;
    std::optional<InsightDirection> direction;
  };
  const std::vector<DifferenceCase> cases = {
      {60 * kClaimsMinute, 40 * kClaimsMinute, InsightDirection::higher},
      {50 * kClaimsMinute, 40 * kClaimsMinute, std::nullopt},  // 10 minutes
      {10 * kClaimsHour, 9 * kClaimsHour, std::nullopt},       // a ninth
      {kClaimsHour, 2 * kClaimsHour, InsightDirection::lower},
      {kClaimsHour, 0, std::nullopt},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(MT::clearDifference(item.value, item.baseline), item.direction)
        << item.value << " " << item.baseline;
  }
}

// Weeks of scheduled weekdays with `onWeekday` of meetings on Wednesdays and
// `otherMs` on the other days.
ClaimDays wednesdayMeetings(const std::string& firstMonday, int weeks, std::int64_t wednesdayMs,
                            std::int64_t otherMs) {
  return claimDays(weekdaysFrom(firstMonday, weeks * 5), [&](const std::string& day, int) {
    const bool wednesday = YouProfileRecordHistory::weekday(day, Calendar::utc()) == ISOWeekday::wednesday;
    return meetingDay(day, wednesday ? wednesdayMs : otherMs);
  });
}

TEST(YouProfileMeetingsClaimsTest, BusiestWeekdayNeedsBothHalvesClearlyBusier) {
  struct BusiestCase {
    std::int64_t wednesdayMs;
    std::int64_t otherMs;
    std::optional<std::string> id;
  };
  const std::vector<BusiestCase> cases = {
      {60 * kClaimsMinute, 40 * kClaimsMinute, "meetings.busiestWeekday.3"},
      {50 * kClaimsMinute, 40 * kClaimsMinute, std::nullopt},
      {10 * kClaimsHour, 9 * kClaimsHour, std::nullopt},
  };
  for (const auto& item : cases) {
    ContextFixture fixture;
    fixture.older = wednesdayMeetings(kClaimsOlderStart, 5, item.wednesdayMs, item.otherMs);
    fixture.newer = wednesdayMeetings(kClaimsNewerStart, 5, item.wednesdayMs, item.otherMs);
    fixture.recent =
        wednesdayMeetings(kClaimsRecentStart, 2, 5 * kClaimsHour, 0);  // a strong window alone claims nothing
    const auto observation = MT::busiestWeekday(fixture.context());
    ASSERT_EQ(observation.has_value(), item.id.has_value()) << item.wednesdayMs;
    if (!observation) continue;
    EXPECT_EQ(observation->id, *item.id);
    EXPECT_EQ(observation->relevance, 55);
    EXPECT_EQ(observation->evidence.calculation, YouProfileCalculation::weekdayVersusOtherDays);
    EXPECT_EQ(observation->finding, (YouProfileObservationFinding{YouProfileBusiestMeetingDay{
                                        ISOWeekday::wednesday, item.wednesdayMs, item.otherMs}}));
    ASSERT_TRUE(observation->variant);
    EXPECT_EQ(observation->variant->agreement,
              YouProfileWindowAgreement::differed);  // other days' median is 0
    EXPECT_EQ(observation->variant->measurement, (M{M::BusiestMeetingDay{5 * kClaimsHour, 0}}));
  }

  // Four Wednesdays in a half: Wednesday is no candidate; ties go to the earlier weekday.
  auto days = wednesdayMeetings(kClaimsOlderStart, 5, 2 * kClaimsHour, 0);
  std::erase_if(days, [](const ClaimDay& day) { return day.fact.day == "2024-01-03"; });
  EXPECT_EQ(MT::busiestWeekdayMeetings(days, Calendar::utc())->weekday, ISOWeekday::monday);
  // Unscheduled days are not counted by the claim.
  ContextFixture fixture;
  fixture.older = wednesdayMeetings(kClaimsOlderStart, 5, 2 * kClaimsHour, 0);
  fixture.newer = wednesdayMeetings(kClaimsNewerStart, 5, 2 * kClaimsHour, 0);
  fixture.newer[2].fact.expectedMs = 0;  // 2024-02-28, a Wednesday
  EXPECT_FALSE(MT::busiestWeekday(fixture.context()));
}

TEST(YouProfileMeetingsClaimsTest, MeetingDayFocusInEitherDirection) {
  // Three busy days (exactly 2 h of meetings) and three clear days per week.
  const auto focusWeeks = [](const std::string& first, int days, std::int64_t busyFocus,
                             std::int64_t clearFocus, std::int64_t busyMeetingMs = 2 * kClaimsHour) {
    return claimDays(weekdaysFrom(first, days), [&](const std::string& day, int index) {
      switch (index % 3) {
        case 0:
          return meetingDay(day, busyMeetingMs, busyFocus);
        case 1:
          return meetingDay(day, 30 * kClaimsMinute, 9 * kClaimsHour);  // neither busy nor clear
        default:
          return meetingDay(day, 29 * kClaimsMinute, clearFocus);
      }
    });
  };
  ContextFixture fixture;
  fixture.older = focusWeeks(kClaimsOlderStart, 15, kClaimsHour, 3 * kClaimsHour);
  fixture.newer = focusWeeks(kClaimsNewerStart, 15, kClaimsHour, 3 * kClaimsHour);
  fixture.recent = focusWeeks(kClaimsRecentStart, 10, kClaimsHour, 3 * kClaimsHour);
  auto observation = MT::meetingDayFocus(fixture.context());
  ASSERT_TRUE(observation);
  EXPECT_EQ(observation->id, "meetings.dayFocus");
  EXPECT_EQ(observation->tier, YouProfileClaimTier::recurring);
  EXPECT_EQ(observation->relevance, 45);
  EXPECT_EQ(observation->evidence.calculation, YouProfileCalculation::busyVersusClearDays);
  EXPECT_EQ(observation->evidence.eligibleDays, 30);
  EXPECT_EQ(observation->finding,
            (YouProfileObservationFinding{YouProfileMeetingDayFocus{kClaimsHour, 3 * kClaimsHour, 10, 10}}));
  // Four busy and three clear recent days, busy days again an hour against three.
  EXPECT_EQ(observation->variant->agreement, YouProfileWindowAgreement::held);
  EXPECT_EQ(observation->variant->measurement, (M{M::MeetingDayFocus{kClaimsHour, 3 * kClaimsHour}}));

  // Recent window with two busy days and six clear among ten: insufficient.
  fixture.recent = claimDays(weekdaysFrom(kClaimsRecentStart, 10), [](const std::string& day, int index) {
    return meetingDay(day, index < 2 ? 3 * kClaimsHour : index < 8 ? 0 : kClaimsHour, kClaimsHour);
  });
  observation = MT::meetingDayFocus(fixture.context());
  EXPECT_EQ(observation->variant->agreement, YouProfileWindowAgreement::insufficient);
  EXPECT_EQ(observation->variant->observedDays, 10);
  EXPECT_FALSE(observation->variant->measurement);

  // Busy days with more focus than clear days claim too; without halves the
  // recent form needs only three busy and three clear days.
  fixture.withSplit = false;
  fixture.recent = focusWeeks(kClaimsRecentStart, 9, 4 * kClaimsHour, kClaimsHour);
  observation = MT::meetingDayFocus(fixture.context());
  ASSERT_TRUE(observation);
  EXPECT_EQ(observation->tier, YouProfileClaimTier::recent);
  EXPECT_EQ(observation->finding,
            (YouProfileObservationFinding{YouProfileMeetingDayFocus{4 * kClaimsHour, kClaimsHour, 3, 3}}));
  EXPECT_EQ(observation->evidence.eligibleDays, 9);
  EXPECT_EQ(
      observation->evidence.comparison,
      "Time in long stretches of focus on busy meeting days against clear days over the last two weeks");
  fixture.recent = focusWeeks(kClaimsRecentStart, 9, kClaimsHour + 10 * kClaimsMinute, kClaimsHour);
  EXPECT_FALSE(MT::meetingDayFocus(fixture.context()));

  // Only the meeting-day focus claim made (the halves' meeting time differs,
  // no window): observations holds it alone.
  fixture.withSplit = true;
  fixture.withWindow = false;
  fixture.newer = focusWeeks(kClaimsNewerStart, 15, kClaimsHour, 3 * kClaimsHour, 5 * kClaimsHour);
  const auto all = MT::observations(fixture.context());
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].id, "meetings.dayFocus");
  EXPECT_FALSE(all[0].variant);
}

}  // namespace
}  // namespace orlune::claims_fixture
