#include "ui/history/day/history_stream_insight.h"

#include <gtest/gtest.h>

#include "model/streams/stream_summary.h"
#include "ui/history/day/history_day_presentation.h"
#include "ui/history/day/history_day_presentation_builder.h"

namespace orlune {
namespace {

constexpr std::int64_t kM = 60'000;

HistoryStretchDetail insightDetail(std::int64_t stream, std::int64_t start, std::int64_t end, std::int64_t ms,
                                   int apps = 1, int sites = 0, int tasks = 3) {
  HistoryStretchDetail detail;
  detail.identity = {stream, start};
  detail.name = "Stream " + std::to_string(stream);
  detail.start = start;
  detail.end = end;
  detail.summary.durationMs = ms;
  detail.summary.observationCount = tasks;
  for (int i = 0; i < apps; ++i)
    detail.summary.appContributions.push_back(
        {HistoryContribution::Kind::app, "app" + std::to_string(i), "A", 1, 0});
  for (int i = 0; i < sites; ++i) {
    detail.summary.browserContributions.push_back(
        {HistoryContribution::Kind::browser, "site" + std::to_string(i), "S", 1, 0});
  }
  return detail;
}

StreamSummary weekOf(std::int64_t stream, std::int64_t totalMs) {
  StreamSummary summary;
  summary.id = stream;
  summary.totalMs = totalMs;
  return summary;
}

std::vector<HistoryStreamInsight> insightsOf(const std::vector<HistoryStretchDetail>& details,
                                             const std::vector<StreamSummary>& weekly = {}) {
  return historyStreamInsights(historyDayStreams(details), details, weekly);
}

// A week so long that no stretch makes a tenth of it.
constexpr std::int64_t kLongWeek = 1'000'000 * kM;

TEST(HistoryPercent, RoundsHalvesAwayFromZeroAndNeedsBothParts) {
  const std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> cases = {
      {0, 100, 0}, {5, 0, 0}, {-5, 10, 0}, {1, 3, 33}, {1, 200, 1}, {1, 201, 0}, {2, 3, 67}, {7, 7, 100}};
  for (const auto& [part, whole, percent] : cases) EXPECT_EQ(historyPercent(part, whole), percent);
}

TEST(HistoryStreamInsight, KindsReadAndWriteTheirRawValues) {
  for (auto kind : {HistoryStreamInsightKind::crossDayMomentum, HistoryStreamInsightKind::dayConcentration,
                    HistoryStreamInsightKind::sustainedStretch, HistoryStreamInsightKind::reentry,
                    HistoryStreamInsightKind::workflowBreadth, HistoryStreamInsightKind::neutral}) {
    EXPECT_EQ(historyStreamInsightKind(rawValue(kind)), kind);
  }
  EXPECT_FALSE(historyStreamInsightKind("Neutral"));
}

TEST(HistoryStreamInsight, SustainedStretchStartsAt45MinutesAndScoresAtMost90) {
  // A bigger stream first keeps these stretches from being the day's top.
  const HistoryStretchDetail big = insightDetail(1, 0, 1, 10'000 * kM);
  const std::vector<StreamSummary> weekly = {weekOf(1, kLongWeek), weekOf(2, kLongWeek)};

  auto only = [&](std::int64_t ms) { return insightsOf({big, insightDetail(2, 10, 20, ms)}, weekly)[1]; };
  EXPECT_EQ(only(2'699'999).kind, HistoryStreamInsightKind::neutral);
  const HistoryStreamInsight sustained = only(2'700'000);
  EXPECT_EQ(sustained.kind, HistoryStreamInsightKind::sustainedStretch);
  EXPECT_EQ(sustained.kicker, "Sustained stretch");
  EXPECT_EQ(sustained.headline, std::optional<std::string>("45m tracked in one stretch"));
  EXPECT_EQ(sustained.metrics, (std::vector<HistoryStreamInsightMetric>{
                                   {"This stretch", "45m"}, {"Tasks", "3"}, {"Apps + sites", "1"}}));

  // Against a return pattern of six stretches (score 90): 16,200,000 ms and
  // anything longer score 90 too, and the tie goes to "reentry"; five
  // stretches (89) lose to it.
  auto against = [&](std::int64_t ms, int siblings) {
    std::vector<HistoryStretchDetail> details = {big, insightDetail(2, 0, 1, ms)};
    for (int i = 1; i < siblings; ++i) details.push_back(insightDetail(2, 100 * i, 100 * i + 1, kM));
    return insightsOf(details, weekly)[1].kind;
  };
  EXPECT_EQ(against(16'200'000, 6), HistoryStreamInsightKind::reentry);
  EXPECT_EQ(against(100'000'000, 6), HistoryStreamInsightKind::reentry);
  EXPECT_EQ(against(16'200'000, 5), HistoryStreamInsightKind::sustainedStretch);
  EXPECT_EQ(against(15'299'999, 4), HistoryStreamInsightKind::reentry);  // 16 + 72 = 88 ties 88
}

TEST(HistoryStreamInsight, ReturnsNameTheirPositionAndGap) {
  const std::vector<StreamSummary> weekly = {weekOf(1, kLongWeek)};
  // Two stretches of one stream, listed out of time order, 30 minutes apart.
  const auto insights = insightsOf(
      {insightDetail(1, 60 * kM, 70 * kM, 10 * kM), insightDetail(1, 0, 30 * kM, 30 * kM)}, weekly);
  ASSERT_EQ(insights.size(), 2u);
  const HistoryStreamInsight& second = insights[0];
  EXPECT_EQ(second.kind, HistoryStreamInsightKind::reentry);
  EXPECT_EQ(second.kicker, "Return pattern");
  EXPECT_EQ(second.headline, std::optional<std::string>("Returned after 30m"));
  EXPECT_EQ(second.explanation, "This was stretch 2 of 2 for the stream today.");
  EXPECT_EQ(second.metrics, (std::vector<HistoryStreamInsightMetric>{
                                {"This stretch", "10m"}, {"Position", "2 of 2"}, {"Gap", "30m"}}));
  // The first is the top stretch: 75 % of the day's stream time wins over the
  // return pattern.
  EXPECT_EQ(insights[1].kind, HistoryStreamInsightKind::dayConcentration);

  // Overlapping siblings: a gap of 0. The first of them reads "First of".
  const auto overlapping =
      insightsOf({insightDetail(2, 0, 10 * kM, 1 * kM), insightDetail(1, 0, 30 * kM, 100 * kM),
                  insightDetail(2, 5 * kM, 20 * kM, 1 * kM)},
                 weekly);
  EXPECT_EQ(overlapping[2].headline, std::optional<std::string>("Returned after 0s"));
  EXPECT_EQ(overlapping[0].headline, std::optional<std::string>("First of 2 stretches today"));
  EXPECT_EQ(overlapping[0].metrics[2], (HistoryStreamInsightMetric{"Gap", "First stretch"}));

  // One stretch of a stream never returns.
  EXPECT_EQ(insightsOf({insightDetail(1, 0, 1, 100 * kM), insightDetail(2, 0, 1, kM)}, weekly)[1].kind,
            HistoryStreamInsightKind::neutral);
}

TEST(HistoryStreamInsight, ConcentrationNeedsTheTopStretchAndAThirdOfTheDay) {
  const std::vector<StreamSummary> weekly = {weekOf(1, kLongWeek), weekOf(2, kLongWeek),
                                             weekOf(3, kLongWeek)};
  // Stream 1: 34 % of the day in one stretch; the top stretch but too small.
  const auto below = insightsOf(
      {insightDetail(1, 0, 1, 34 * kM), insightDetail(2, 2, 3, 33 * kM), insightDetail(3, 4, 5, 33 * kM)},
      weekly);
  EXPECT_EQ(below[0].kind, HistoryStreamInsightKind::neutral);
  const auto at = insightsOf(
      {insightDetail(1, 0, 1, 35 * kM), insightDetail(2, 2, 3, 33 * kM), insightDetail(3, 4, 5, 32 * kM)},
      weekly);
  EXPECT_EQ(at[0].kind, HistoryStreamInsightKind::dayConcentration);
  EXPECT_EQ(at[0].headline, std::optional<std::string>("35% of today\xE2\x80\x99s stream time"));
  EXPECT_EQ(at[0].metrics, (std::vector<HistoryStreamInsightMetric>{
                               {"This stretch", "35m"}, {"Day share", "35%"}, {"Stream today", "35m"}}));
  EXPECT_EQ(at[1].kind, HistoryStreamInsightKind::neutral);  // not the top stretch

  // Of the top stream's stretches the longest, then the earliest, is the top.
  const std::vector<HistoryStretchDetail> twins = {insightDetail(1, 50, 60, 20 * kM),
                                                   insightDetail(1, 10, 20, 20 * kM)};
  EXPECT_EQ(HistoryStreamInsight::topStretch(historyDayStreams(twins), twins),
            std::optional<HistoryStretchIdentity>(HistoryStretchIdentity{1, 10}));
  EXPECT_FALSE(HistoryStreamInsight::topStretch({}, twins));
}

TEST(HistoryStreamInsight, MomentumComparesTheStretchWithTheStreamsWeek) {
  // 1 h 30 m week exactly: a 9-minute stretch is 10 % of it.
  const auto momentum = insightsOf({insightDetail(1, 0, 1, 9 * kM), insightDetail(2, 2, 3, 500 * kM)},
                                   {weekOf(1, 5'400'000), weekOf(2, kLongWeek)})[0];
  EXPECT_EQ(momentum.kind, HistoryStreamInsightKind::crossDayMomentum);
  EXPECT_EQ(momentum.kicker, "Cross-day momentum");
  EXPECT_EQ(momentum.headline, std::optional<std::string>("10% of this stream\xE2\x80\x99s week"));
  EXPECT_EQ(momentum.metrics,
            (std::vector<HistoryStreamInsightMetric>{
                {"This stretch", "9m"}, {"Stream this week", "1h 30m"}, {"Week share", "10%"}}));
  // One millisecond less of week: no momentum.
  EXPECT_EQ(insightsOf({insightDetail(1, 0, 1, 9 * kM), insightDetail(2, 2, 3, 500 * kM)},
                       {weekOf(1, 5'399'999), weekOf(2, kLongWeek)})[0]
                .kind,
            HistoryStreamInsightKind::neutral);
  // Without a weekly summary the week is the stream's day.
  const auto dayAsWeek = insightsOf({insightDetail(1, 0, 1, 90 * kM), insightDetail(2, 2, 3, 500 * kM)},
                                    {weekOf(2, kLongWeek)})[0];
  EXPECT_EQ(dayAsWeek.kind, HistoryStreamInsightKind::crossDayMomentum);
  EXPECT_EQ(dayAsWeek.metrics[2].value, "100%");
}

TEST(HistoryStreamInsight, EqualScoresGoToTheKindThatSortsFirst) {
  // Week share 25 (stream week 4 h) and day share 35 on the top stretch: both
  // score 125.
  const std::vector<HistoryStretchDetail> details = {
      insightDetail(1, 0, 1, 60 * kM), insightDetail(2, 2, 3, 57 * kM), insightDetail(3, 4, 5, 54 * kM)};
  const auto insights =
      insightsOf(details, {weekOf(1, 240 * kM), weekOf(2, kLongWeek), weekOf(3, kLongWeek)});
  EXPECT_EQ(historyPercent(60 * kM, 171 * kM), 35);
  EXPECT_EQ(insights[0].kind, HistoryStreamInsightKind::crossDayMomentum);
}

TEST(HistoryStreamInsight, BreadthNeedsFourPlaces) {
  const std::vector<StreamSummary> weekly = {weekOf(1, kLongWeek), weekOf(2, kLongWeek)};
  const HistoryStretchDetail big = insightDetail(1, 0, 1, 1'000 * kM);
  const auto threeApps = insightsOf({big, insightDetail(2, 2, 3, kM, 3, 0)}, weekly)[1];
  EXPECT_EQ(threeApps.kind, HistoryStreamInsightKind::neutral);
  EXPECT_EQ(threeApps.kicker, "Stream snapshot");
  EXPECT_FALSE(threeApps.headline);
  EXPECT_EQ(threeApps.explanation, "No single pattern stands out strongly yet.");
  EXPECT_EQ(threeApps.metrics,
            (std::vector<HistoryStreamInsightMetric>{{"This stretch", "1m"}, {"Tasks", "3"}}));

  const auto breadth = insightsOf({big, insightDetail(2, 2, 3, kM, 3, 2, 9)}, weekly)[1];
  EXPECT_EQ(breadth.kind, HistoryStreamInsightKind::workflowBreadth);
  EXPECT_EQ(breadth.headline, std::optional<std::string>("Moved across 5 tools and sites"));
  EXPECT_EQ(breadth.metrics,
            (std::vector<HistoryStreamInsightMetric>{{"Apps", "3"}, {"Sites", "2"}, {"Tasks", "9"}}));
}

TEST(HistoryStreamInsight, OnlyDetailsOfTheDaysStreamsGetOne) {
  const std::vector<HistoryStretchDetail> details = {insightDetail(1, 0, 1, kM)};
  EXPECT_TRUE(historyStreamInsights({}, details, {}).empty());
  EXPECT_TRUE(insightsOf({}).empty());
}

}  // namespace
}  // namespace orlune
