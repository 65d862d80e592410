#include <gtest/gtest.h>

#include "profile/daily_facts/you_profile_analytics.h"

namespace orlune::YouProfileAnalytics {
namespace {

constexpr std::int64_t kCaseMinute = 60'000;
constexpr std::int64_t kCaseHour = 3'600'000;

std::int64_t clock(int hour, int minute) { return hour * kCaseHour + minute * kCaseMinute; }

Activity caseActivity(std::int64_t start, std::int64_t end, FlowKind flow = FlowKind::other,
                      std::optional<std::string> site = std::nullopt) {
  Activity a;
  a.interval = {start, end};
  a.flowKind = flow;
  a.browserSiteKey = std::move(site);
  return a;
}

Activity visitOf(std::string site, std::int64_t startMinute, std::int64_t minutes) {
  return caseActivity(startMinute * kCaseMinute, (startMinute + minutes) * kCaseMinute, FlowKind::consuming,
                      std::move(site));
}

// A day analysed with a meeting 10:00–11:00 and, when given, a second one.
Result analyzedAroundMeetings(Activities activities, Intervals meetings, Intervals unobserved = {}) {
  DayInput input;
  input.schedule = {{clock(9, 0), clock(17, 0)}};
  input.meetings = std::move(meetings);
  input.unobserved = std::move(unobserved);
  input.activities = std::move(activities);
  input.windowStart = 0;
  input.windowEnd = 24 * kCaseHour;
  return analyzeDay(input);
}

TEST(YouProfileRecovery, MeetingCasesRecoverOrAreCensored) {
  struct Case {
    const char* name;
    Activities activities;
    Intervals meetings;
    Intervals unobserved;
    RecoverySummary expected;
  };
  const std::vector<Case> cases{
      {"a chain starting at the meeting's end recovers with 0 ms",
       {caseActivity(clock(11, 0), clock(11, 20))},
       {{clock(10, 0), clock(11, 0)}},
       {},
       {1, 1, 0, 0}},
      {"ten minutes before the next meeting is no run: censored",
       {caseActivity(clock(11, 5), clock(11, 15))},
       {{clock(10, 0), clock(11, 0)}, {clock(11, 30), clock(12, 0)}},
       {},
       {2, 0, 2, 0}},
      {"twenty minutes from 11:05 recover after 5 minutes",
       {caseActivity(clock(11, 5), clock(11, 25))},
       {{clock(10, 0), clock(11, 0)}, {clock(11, 30), clock(12, 0)}},
       {},
       {2, 1, 1, 300'000}},
      {"a meeting ending when recording stops is eligible and censored",
       {caseActivity(clock(13, 0), clock(14, 0))},
       {{clock(10, 0), clock(11, 0)}},
       {{clock(10, 30), clock(12, 0)}},
       {1, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(analyzedAroundMeetings(c.activities, c.meetings, c.unobserved).meetingRecovery, c.expected)
        << c.name;
  }
}

TEST(YouProfileRecovery, ABreakMustBeLongerThanThreeMinutes) {
  const std::int64_t returnAfter = clock(13, 10);
  for (const std::int64_t gap : {std::int64_t{180'000}, std::int64_t{180'001}}) {
    const Activities activities{caseActivity(clock(13, 0), returnAfter),
                                caseActivity(returnAfter + gap, returnAfter + gap + 20 * kCaseMinute)};
    const auto summary = analyzedAroundMeetings(activities, {}).ordinaryRecovery;
    if (gap == 180'000) {
      EXPECT_EQ(summary, (RecoverySummary{0, 0, 0, 0}));
    } else {
      EXPECT_EQ(summary, (RecoverySummary{1, 1, 0, 0}));  // the 20 minutes after the return are a run
    }
  }
  EXPECT_EQ(ordinaryRecoverySummary({}, {}, {}, {}), (RecoverySummary{}));
}

TEST(YouProfileBrowser, UpperMedianSwitchesAndDwellsPerSegment) {
  const auto dwells = [](std::vector<std::int64_t> minutes) {
    Activities segment;
    std::int64_t start = 0;
    for (auto m : minutes) {
      segment.push_back(visitOf("s" + std::to_string(start), start, m));
      start += m;
    }
    return browserArmSummary({segment});
  };
  EXPECT_EQ(dwells({1, 2, 3, 4}).medianDwellMs, 3 * kCaseMinute);
  EXPECT_EQ(dwells({4, 3, 2, 1}).medianDwellMs, 3 * kCaseMinute);
  EXPECT_EQ(dwells({1, 2, 3}).medianDwellMs, 2 * kCaseMinute);
  EXPECT_EQ(browserArmSummary({}), (BrowserFragmentationArmSummary{0, 0, std::nullopt}));

  const Activities aaba{visitOf("a", 0, 1), visitOf("a", 1, 1), visitOf("b", 2, 1), visitOf("a", 3, 1)};
  EXPECT_EQ(browserArmSummary({aaba}), (BrowserFragmentationArmSummary{4 * kCaseMinute, 2, kCaseMinute}));
  EXPECT_EQ(browserArmSummary({{aaba[0], aaba[1]}, {aaba[2], aaba[3]}}).siteSwitchCount, 1);
  // Ordered by start before counting; activities without a site are not visits.
  EXPECT_EQ(browserArmSummary({{aaba[3], aaba[2], caseActivity(0, 10), aaba[0]}}).siteSwitchCount, 2);
}

TEST(YouProfileBrowser, StretchesBetweenMeetingsAreMeetingBounded) {
  const Intervals meetings{{clock(10, 0), clock(11, 0)}, {clock(14, 0), clock(15, 0)}};
  EXPECT_TRUE(isMeetingBounded({clock(11, 0), clock(12, 0)}, meetings));
  EXPECT_TRUE(isMeetingBounded({clock(12, 0), clock(13, 0)}, meetings));   // far from both, still between
  EXPECT_FALSE(isMeetingBounded({clock(15, 0), clock(16, 0)}, meetings));  // after the last meeting
  EXPECT_FALSE(isMeetingBounded({clock(8, 0), clock(10, 0)}, meetings));
  EXPECT_FALSE(isMeetingBounded({clock(11, 0), clock(12, 0)}, {}));

  const auto result = analyzedAroundMeetings({visitOf("a", 11 * 60, 10), visitOf("b", 16 * 60, 5)}, meetings);
  EXPECT_EQ(result.browserFragmentation.meetingBounded,
            (BrowserFragmentationArmSummary{10 * kCaseMinute, 0, 10 * kCaseMinute}));
  EXPECT_EQ(result.browserFragmentation.otherFree,
            (BrowserFragmentationArmSummary{5 * kCaseMinute, 0, 5 * kCaseMinute}));
  EXPECT_EQ(result.browserFragmentation.overall,
            (BrowserFragmentationArmSummary{15 * kCaseMinute, 0, 10 * kCaseMinute}));
}

TEST(YouProfileFlow, SessionsNeedThirtyMinutesAndShortOrSitelessActivitiesAreSkipped) {
  const auto read = [](std::int64_t from, std::int64_t to) {
    return caseActivity(from * kCaseMinute, to * kCaseMinute, FlowKind::consuming, "docs.example.com");
  };
  const auto make = [](std::int64_t from, std::int64_t to) {
    return caseActivity(from * kCaseMinute, to * kCaseMinute, FlowKind::creating);
  };
  struct Case {
    const char* name;
    Activities activities;
    ResearchCreationSummary expected;
  };
  const std::vector<Case> cases{
      {"29 minutes make no session", {read(0, 15), make(15, 29)}, {0, 0}},
      {"the 30th minute makes one", {read(0, 15), make(15, 30)}, {1, 0}},
      {"reading, making, reading: forward then reverse", {read(0, 10), make(10, 20), read(20, 30)}, {1, 1}},
      {"a 59-second edit does not split the reading run",
       {read(0, 10), caseActivity(10 * kCaseMinute, 10 * kCaseMinute + 59'000, FlowKind::creating),
        read(11, 20), make(20, 30)},
       {1, 0}},
      {"consuming without a site is no reading",
       {caseActivity(0, 15 * kCaseMinute, FlowKind::consuming), make(15, 30)},
       {0, 0}},
      {"a gap over ten minutes splits the session", {read(0, 15), make(26, 45)}, {0, 0}},
      {"a gap of ten minutes keeps it", {read(0, 15), make(25, 45)}, {1, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(researchCreationSummary({c.activities}), c.expected) << c.name;
  }
  const auto flows = flowCases({{read(0, 10), make(10, 20), read(20, 30)}});
  ASSERT_EQ(flows.size(), 2u);
  EXPECT_TRUE(flows[0].isForward);
  EXPECT_FALSE(flows[1].isForward);
  EXPECT_EQ(flows[1].reading, (Activities{read(20, 30)}));
  EXPECT_EQ(flows[1].making, (Activities{make(10, 20)}));
}

TEST(YouProfileOffSchedule, BeforeAfterAndGapsBetweenScheduledIntervals) {
  const Intervals schedule{{clock(9, 0), clock(12, 0)}, {clock(13, 0), clock(17, 0)}};
  struct Case {
    const char* name;
    Activities activities;
    Intervals schedule;
    OffScheduleSummary expected;
  };
  const std::vector<Case> cases{
      {"lunch gap counts in neither", {caseActivity(clock(12, 0), clock(13, 0))}, schedule, {0, 0, 0, 0}},
      {"before and after",
       {caseActivity(clock(8, 0), clock(9, 30)), caseActivity(clock(16, 0), clock(18, 15))},
       schedule,
       {kCaseHour, 75 * kCaseMinute, 1, 1}},
      {"a block from the previous day counts whole",
       {caseActivity(clock(22, 0), clock(25, 0))},
       {{clock(33, 0), clock(36, 0)}},
       {3 * kCaseHour, 0, 1, 0}},
      {"no schedule: everything is after", {caseActivity(0, 10), caseActivity(5, 20)}, {}, {0, 20, 0, 1}},
      {"nothing at all", {}, {}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(offScheduleSummary(c.activities, c.schedule), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace orlune::YouProfileAnalytics
