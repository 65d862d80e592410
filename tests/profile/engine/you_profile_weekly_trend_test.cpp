#include "profile/engine/you_profile_weekly_trend.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "profile/engine/you_profile_days.h"

namespace orlune {
namespace {

namespace Trend = YouProfileWeeklyTrend;

constexpr std::int64_t kTrendHour = 3'600'000;
constexpr std::int64_t kTrendMinute = 60'000;

// One day's chapter values for the trend's five metrics.
struct TrendDayValues {
  std::int64_t activeMs = 6 * kTrendHour;
  std::optional<int> startMinute = 540;
  std::int64_t focusMs = 0;
  std::int64_t meetingMs = 0;
  std::int64_t personalMs = 0;
};

YouProfileClaimChapterFacts trendChapter(const TrendDayValues& values) {
  YouProfileClaimChapterFacts facts;
  facts.activeMs = values.activeMs;
  facts.firstActivityMinute = values.startMinute;
  if (values.focusMs > 0) facts.longStretchesMs = {values.focusMs / 2, values.focusMs - values.focusMs / 2};
  facts.recordedMeetings.durationMs = values.meetingMs;
  facts.workClassByHalfHour.personal.assign(48, 0);
  facts.workClassByHalfHour.personal[30] = values.personalMs;
  return facts;
}

std::string trendDayAfter(const std::string& day, int days) {
  return *you_profile_engine::addingDays(day, days, Calendar::utc());
}

// Weeks from Monday 2024-01-01, each with its Monday and Tuesday recorded;
// the values of week i come from valuesOf(i).
struct TrendHistory {
  std::vector<YouProfileWeekMetric> weeks;
  std::map<std::string, YouProfileClaimChapterFacts> material;
  YouProfileChapterFactsIndex chapters() const { return youProfileChapterFactsIndex(material); }

  void addWeek(const std::string& monday, const TrendDayValues& values, int days = 2) {
    YouProfileWeekMetric week;
    week.range = PeriodRange{monday, trendDayAfter(monday, 6)};
    for (int offset = 0; offset < days; ++offset) {
      const auto day = trendDayAfter(monday, offset);
      YouProfileFact fact;
      fact.day = day;
      fact.derivationVersion = 7;
      week.facts.push_back(fact);
      material[day] = trendChapter(values);
    }
    weeks.push_back(std::move(week));
  }
};

TrendHistory trendHistory(int count, const std::function<TrendDayValues(int)>& valuesOf) {
  TrendHistory history;
  for (int index = 0; index < count; ++index) {
    history.addWeek(trendDayAfter("2024-01-01", 7 * index), valuesOf(index));
  }
  return history;
}

// Active hours per day of the eight weeks, two weeks per period.
TrendHistory activeHistory(std::vector<std::int64_t> hours) {
  return trendHistory(static_cast<int>(hours.size()), [&](int index) {
    TrendDayValues values;
    values.activeMs = hours[static_cast<std::size_t>(index)] * kTrendHour;
    return values;
  });
}

TEST(YouProfileWeeklyTrendTest, ActiveTimeRisingAcrossBothPairsIsOneClaim) {
  const auto history = activeHistory({4, 4, 6, 6, 6, 6, 8, 8});
  const auto made = Trend::observations(history.weeks, history.chapters(), Calendar::utc());
  ASSERT_EQ(made.size(), 1u);
  const auto& claim = made[0];
  EXPECT_EQ(claim.id, "changing.activeTime.higher");
  EXPECT_EQ(claim.section, YouProfileSectionID::whatIsChanging);
  EXPECT_EQ(claim.tier, YouProfileClaimTier::recurring);
  EXPECT_EQ(claim.relevance, 100);
  const auto* change = claim.finding.as<YouProfileWeeklyChange>();
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->earlierMs, 21'600'000);
  EXPECT_EQ(change->laterMs, 28'800'000);
  EXPECT_EQ(change->earlierPeriod, (PeriodRange{"2024-01-29", "2024-02-11"}));
  EXPECT_EQ(change->laterPeriod, (PeriodRange{"2024-02-12", "2024-02-25"}));
  EXPECT_EQ(change->points.size(), 8u);
  EXPECT_EQ(claim.tenure, (YouProfileClaimTenure{"2024-01-01", "2024-02-20", 8}));

  const auto& evidence = claim.evidence;
  EXPECT_EQ(evidence.period, (PeriodRange{"2024-01-01", "2024-02-25"}));
  EXPECT_EQ(evidence.comparison, "The first two calendar periods compared with the next two");
  EXPECT_EQ(evidence.eligibleDays, 16);
  EXPECT_EQ(evidence.eligibleWeeks, 8);
  EXPECT_EQ(evidence.discoveryDays, 8);
  EXPECT_EQ(evidence.discoveryWeeks, 4);
  EXPECT_EQ(evidence.confirmationDays, 8);
  EXPECT_EQ(evidence.confirmationWeeks, 4);
  EXPECT_EQ(evidence.calculation, YouProfileCalculation::orderedWeekCohorts);
  EXPECT_TRUE(evidence.exceptions.empty());
  ASSERT_TRUE(evidence.contributors.has_value());
  const auto& arms = evidence.contributors->arms;
  ASSERT_EQ(arms.size(), 4u);
  EXPECT_EQ(arms[0].role, YouProfileContributionRole::discoveryEarlier);
  EXPECT_EQ(arms[3].role, YouProfileContributionRole::confirmationLater);
  EXPECT_EQ(arms[3].caseCount, 4);
  const std::vector<YouProfileContributionMetric> laterValues{
      YouProfileContributionMetric::integer(YouProfileContributionMetricKind::activeMs, 28'800'000)};
  EXPECT_EQ(arms[3].values, laterValues);
  EXPECT_EQ(evidence.contributors->selection.value,
            YouProfileContributionSelection{
                YouProfileContributionSelection::Weekly{YouProfileChangeMetric::activeTime}}
                .value);
}

TEST(YouProfileWeeklyTrendTest, TooFewTrendWeeksOrUnconfirmedChangesGiveNothing) {
  // Seven weeks, however clear the change.
  const auto seven = activeHistory({2, 2, 4, 4, 8, 8, 10});
  EXPECT_TRUE(Trend::observations(seven.weeks, seven.chapters(), Calendar::utc()).empty());

  // An eighth week whose day has no active time is not a trend week.
  auto inactive = seven;
  TrendDayValues idle;
  idle.activeMs = 0;
  inactive.addWeek(trendDayAfter("2024-01-01", 49), idle);
  EXPECT_TRUE(Trend::observations(inactive.weeks, inactive.chapters(), Calendar::utc()).empty());

  // An eighth week without chapter material does not count either.
  auto bare = seven;
  YouProfileWeekMetric week;
  week.range = PeriodRange{"2024-02-19", "2024-02-25"};
  week.facts.resize(1);
  week.facts[0].day = "2024-02-19";
  bare.weeks.push_back(week);
  EXPECT_TRUE(Trend::observations(bare.weeks, bare.chapters(), Calendar::utc()).empty());

  // The confirmation pair does not move.
  const auto flat = activeHistory({4, 4, 6, 6, 6, 6, 6, 6});
  EXPECT_TRUE(Trend::observations(flat.weeks, flat.chapters(), Calendar::utc()).empty());
}

TEST(YouProfileWeeklyTrendTest, EffectsFollowTheirThresholds) {
  using M = YouProfileChangeMetric;
  const std::int64_t nine = 540 * kTrendMinute;
  EXPECT_FALSE(Trend::effect(M::startTime, nine, nine + 30 * kTrendMinute));
  const auto later = Trend::effect(M::startTime, nine, nine + 31 * kTrendMinute);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->direction, InsightDirection::higher);
  EXPECT_DOUBLE_EQ(later->strength, 1'860'000.0 / 1'800'000.0);
  const auto earlier = Trend::effect(M::startTime, nine, nine - 31 * kTrendMinute);
  ASSERT_TRUE(earlier);
  EXPECT_EQ(earlier->direction, InsightDirection::lower);

  const auto active = Trend::effect(M::activeTime, 4 * kTrendHour, 6 * kTrendHour);
  ASSERT_TRUE(active);
  EXPECT_EQ(active->direction, InsightDirection::higher);
  EXPECT_DOUBLE_EQ(active->strength, 2.5);
  // A zero baseline never gives an effect; neither does a missing value.
  EXPECT_FALSE(Trend::effect(M::focusTime, 0, 4 * kTrendHour));
  EXPECT_FALSE(Trend::effect(M::focusTime, std::nullopt, 4 * kTrendHour));
}

TEST(YouProfileWeeklyTrendTest, OnlyTheThreeStrongestCandidatesAreTried) {
  // Strengths in discovery: active 3.0, focus 2.0, meetings 2.0, personal
  // 1.5. Focus fails its confirmation; personal would pass but is never tried.
  const std::int64_t base = 5 * kTrendHour;
  const auto history = trendHistory(8, [&](int index) {
    TrendDayValues values;
    const int period = index / 2;
    const bool changed = period >= 1;
    const bool confirmed = period == 3;
    values.activeMs = changed ? (confirmed ? 46'080'000 : 28'800'000) : base;
    values.focusMs = changed ? 25'200'000 : base;
    values.meetingMs = changed ? (confirmed ? 35'280'000 : 25'200'000) : base;
    values.personalMs = changed ? (confirmed ? 32'760'000 : 23'400'000) : base;
    return values;
  });
  const auto made = Trend::observations(history.weeks, history.chapters(), Calendar::utc());
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].id, "changing.activeTime.higher");
  EXPECT_EQ(made[0].relevance, 100);
  EXPECT_EQ(made[1].id, "changing.meetingTime.higher");
  EXPECT_EQ(made[1].relevance, 99);
}

TEST(YouProfileWeeklyTrendTest, PointsCoverEveryCalendarWeekAndAtMost54) {
  // A skipped calendar week is a point without a value and an incomparable week.
  TrendHistory gapped;
  const std::vector<std::int64_t> hours{4, 4, 6, 6, 6, 6, 8, 8};
  for (std::size_t index = 0; index < hours.size(); ++index) {
    TrendDayValues values;
    values.activeMs = hours[index] * kTrendHour;
    const int offset = static_cast<int>(index) + (index >= 4 ? 1 : 0);
    gapped.addWeek(trendDayAfter("2024-01-01", 7 * offset), values);
  }
  const auto made = Trend::observations(gapped.weeks, gapped.chapters(), Calendar::utc());
  ASSERT_EQ(made.size(), 1u);
  const auto& points = made[0].finding.as<YouProfileWeeklyChange>()->points;
  ASSERT_EQ(points.size(), 9u);
  EXPECT_EQ(points[4].period, (PeriodRange{"2024-01-29", "2024-02-04"}));
  EXPECT_FALSE(points[4].valueMs.has_value());
  EXPECT_EQ(points[5].valueMs, 6 * kTrendHour);
  const std::vector<YouProfileEvidenceException> gapExceptions{
      {YouProfileEvidenceExceptionKind::incomparableWeeks, 1}};
  EXPECT_EQ(made[0].evidence.exceptions, gapExceptions);

  // Sixty weeks in a row: the last 54.
  const auto long_ = trendHistory(60, [](int) { return TrendDayValues{}; });
  const auto trendWeeks = Trend::trendWeeks(long_.weeks, long_.chapters());
  const auto chart = Trend::points(trendWeeks, YouProfileChangeMetric::activeTime, Calendar::utc());
  ASSERT_EQ(chart.size(), 54u);
  EXPECT_EQ(chart.front().period.start, trendDayAfter("2024-01-01", 7 * 6));
  EXPECT_EQ(chart.back().period.start, trendDayAfter("2024-01-01", 7 * 59));

  // A week without any first activity has no start value.
  TrendHistory starts;
  TrendDayValues noStart;
  noStart.startMinute.reset();
  starts.addWeek("2024-01-01", TrendDayValues{});
  starts.addWeek("2024-01-08", noStart);
  const auto startPoints = Trend::points(Trend::trendWeeks(starts.weeks, starts.chapters()),
                                         YouProfileChangeMetric::startTime, Calendar::utc());
  ASSERT_EQ(startPoints.size(), 2u);
  EXPECT_EQ(startPoints[0].valueMs, 540 * kTrendMinute);
  EXPECT_FALSE(startPoints[1].valueMs.has_value());
}

TEST(YouProfileWeeklyTrendTest, PeriodsAndValuesAreCutAsSpecified) {
  const auto ten = trendHistory(10, [](int) { return TrendDayValues{}; });
  const auto periods = Trend::calendarPeriods(Trend::trendWeeks(ten.weeks, ten.chapters()));
  ASSERT_TRUE(periods);
  EXPECT_EQ((*periods)[0].size(), 3u);
  EXPECT_EQ((*periods)[1].size(), 2u);
  EXPECT_EQ((*periods)[2].size(), 3u);
  EXPECT_EQ((*periods)[3].size(), 2u);
  EXPECT_FALSE(Trend::calendarPeriods(std::vector<Trend::Week>(3)));

  // Two starts average the middle ones (truncated); a mean truncates.
  std::vector<Trend::Day> days(2);
  days[0].facts = trendChapter(TrendDayValues{});
  days[1].facts = trendChapter(TrendDayValues{});
  days[1].facts.firstActivityMinute = 541;
  days[1].facts.activeMs = 6 * kTrendHour + 1;
  EXPECT_EQ(Trend::weekValue(YouProfileChangeMetric::startTime, days),
            (Trend::WeekValue{540 * kTrendMinute + 30'000, 2}));
  EXPECT_EQ(Trend::weekValue(YouProfileChangeMetric::activeTime, days),
            (Trend::WeekValue{6 * kTrendHour, 2}));

  // A start arm shows minutes.
  Trend::Week week{PeriodRange{"2024-01-01", "2024-01-07"}, {}};
  week.days.push_back(Trend::Day{"2024-01-02", trendChapter(TrendDayValues{})});
  const auto arm =
      Trend::arm({week}, YouProfileContributionRole::discoveryEarlier, YouProfileChangeMetric::startTime);
  ASSERT_TRUE(arm);
  const std::vector<YouProfileContributionMetric> startValues{
      YouProfileContributionMetric::integer(YouProfileContributionMetricKind::startMinute, 540)};
  EXPECT_EQ(arm->values, startValues);
  EXPECT_EQ(arm->days[0].metrics, arm->values);
  EXPECT_FALSE(
      Trend::arm({}, YouProfileContributionRole::discoveryEarlier, YouProfileChangeMetric::startTime));
}

}  // namespace
}  // namespace orlune
