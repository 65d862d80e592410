#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/history/chronology/history_day_card_activation.h"
#include "ui/history/chronology/history_detail_overlay_content.h"
#include "ui/history/chronology/history_detail_overlay_geometry.h"
#include "ui/history/chronology/history_gutter_card_texts.h"
#include "ui/history/chronology/history_insight_gutter.h"
#include "ui/history/day/history_day_presentation.h"

namespace orlune {
namespace {

constexpr std::int64_t kMin = 60'000;
const HistoryStretchIdentity kStretchA{1, 1000};
const HistoryStretchIdentity kStretchB{2, 5000};

HistoryStretchDetail detailOf(HistoryStretchIdentity id, std::string name) {
  HistoryStretchDetail d;
  d.identity = id;
  d.name = std::move(name);
  return d;
}

HistoryStreamInsight insightOf(HistoryStretchIdentity id) {
  HistoryStreamInsight insight;
  insight.identity = id;
  insight.kicker = "Steady";
  insight.explanation = "Mostly one thing.";
  return insight;
}

TEST(HistoryInsightGutter, ShowsTheCompanionDetailThenPointerThenFocus) {
  struct Case {
    std::string name;
    HistoryDayInteractionState state;
    std::optional<HistoryStretchIdentity> shown;
  };
  HistoryDayInteractionState companionOpen;
  companionOpen.detailAnchor = HistoryDayDetailAnchor::companion(kStretchA);
  companionOpen.focusedStretch = kStretchB;
  HistoryDayInteractionState cardOpen;
  cardOpen.detailAnchor = HistoryDayDetailAnchor::stretchCard(kStretchA);
  cardOpen.focusedStretch = kStretchB;
  HistoryDayInteractionState pointerAndFocus;
  pointerAndFocus.pointerOwner = kStretchA;
  pointerAndFocus.focusedStretch = kStretchB;
  HistoryDayInteractionState focusOnly;
  focusOnly.focusedStretch = kStretchB;
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"detail from the companion wins over focus", companionOpen, kStretchA},
      {"detail from a card does not", cardOpen, kStretchB},
      {"pointer before focus", pointerAndFocus, kStretchA},
      {"focus alone", focusOnly, kStretchB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(historyGutterShownStretch(c.state), c.shown);
  }
}

TEST(HistoryInsightGutter, InsightCardNeedsBothDetailAndInsight) {
  HistoryDayPresentation presentation;
  presentation.stretchDetails = {detailOf(kStretchA, "Writing"), detailOf(kStretchB, "Review")};
  presentation.streamInsights = {insightOf(kStretchA)};
  HistoryDayInteractionState state;
  state.pointerOwner = kStretchA;
  const HistoryGutterInsightCard card = historyGutterInsightCard(presentation, state);
  ASSERT_TRUE(card);
  EXPECT_EQ(card.detail->name, "Writing");
  state.pointerOwner = kStretchB;  // no insight
  EXPECT_FALSE(historyGutterInsightCard(presentation, state));
  state.pointerOwner = HistoryStretchIdentity{9, 9};  // gone from the day
  EXPECT_FALSE(historyGutterInsightCard(presentation, state));
}

TEST(HistoryDaySummaryCard, CoverageLines) {
  struct Case {
    std::string name;
    std::optional<DayCoverage> coverage;
    HistoryDaySummaryCoverageCopy copy;
  };
  const std::int64_t recorded = 5 * 60 * kMin + 12 * kMin;
  const std::vector<Case> cases = {
      {"no coverage", std::nullopt, {}},
      {"untitled just under a minute",
       DayCoverage{"d", 6 * 60 * kMin + 10 * kMin, 0, 59'999},
       {"of 6h 10m observed", std::nullopt, "5h 12m recorded of 6h 10m observed"}},
      {"untitled a minute",
       DayCoverage{"d", 6 * 60 * kMin + 10 * kMin, 0, 60'000},
       {"of 6h 10m observed", "1m without window titles",
        "5h 12m recorded of 6h 10m observed, 1m of it without window titles"}},
      {"the example of the card",
       DayCoverage{"d", 7 * 60 * kMin, 50 * kMin, 25 * kMin},
       {"of 6h 10m observed", "25m without window titles",
        "5h 12m recorded of 6h 10m observed, 25m of it without window titles"}},
      {"unobserved longer than the window",
       DayCoverage{"d", 10 * kMin, 20 * kMin, 0},
       {"of 0s observed", std::nullopt, "5h 12m recorded of 0s observed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(historyDaySummaryCoverageCopy(recorded, c.coverage), c.copy);
  }
  HistoryDayPresentation presentation;
  presentation.totalRecordedMs = recorded;
  EXPECT_EQ(historyDaySummarySpokenValue(presentation), "5h 12m recorded");
  presentation.coverage = cases[2].coverage;
  EXPECT_EQ(historyDaySummarySpokenValue(presentation), *cases[2].copy.spokenValue);
  EXPECT_EQ(historyPercentText(0), "0%");
}

TEST(HistoryStreamInsightCard, SpokenValues) {
  HistoryStreamInsight insight = insightOf(kStretchA);
  insight.metrics = {{"This stretch", "47m"}, {"Stream this week", "1h 30m"}, {"Week share", "52%"}};
  EXPECT_EQ(historyStreamInsightCardValue(insight),
            "Mostly one thing. This stretch 47m, Stream this week 1h 30m, Week share 52%");
  insight.headline = "52% of this stream\u2019s week";
  EXPECT_EQ(historyStreamInsightCardValue(insight),
            "52% of this stream\u2019s week. This stretch 47m, Stream this week 1h 30m, Week share 52%");
  EXPECT_EQ(historyStreamInsightCardLabel("Writing"), "Writing stream insight");
}

TEST(HistoryDetailOverlayGeometry, DestinationFrames) {
  struct Case {
    double width, height;
    RectF frame;
  };
  const std::vector<Case> cases = {
      {1000, 800, {48, 48, 904, 704}},
      {500, 300, {-10, -30, 520, 360}},
      {616, 456, {48, 48, 520, 360}},
      {1394, 938, {48, 48, 1298, 842}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(historyDetailDestinationFrame(c.width, c.height), c.frame) << c.width << "x" << c.height;
  }
}

TEST(HistoryDetailOverlayGeometry, MorphInterpolatesAndClamps) {
  const RectF source{100, 200, 184, 120};
  const RectF destination{48, 48, 904, 704};
  struct Case {
    double progress;
    RectF frame;
  };
  const std::vector<Case> cases = {
      {0, source}, {-0.5, source}, {1, destination}, {1.7, destination}, {0.5, {74, 124, 544, 412}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    const HistoryDetailMorph morph = historyDetailMorph(source, destination, c.progress);
    EXPECT_EQ(morph.frame, c.frame);
    EXPECT_DOUBLE_EQ(morph.scaleX, c.frame.width / destination.width);
    EXPECT_DOUBLE_EQ(morph.scaleY, c.frame.height / destination.height);
  }
  const HistoryDetailMorph flat = historyDetailMorph(source, {0, 0, 0, 10}, 0.5);
  EXPECT_EQ(flat.scaleX, 1) << "an empty destination axis is not scaled";
}

// Closing, the detail card's picture dissolves as it shrinks: at the end of
// the close nothing of it is left over the card it came from.
TEST(HistoryDetailOverlayGeometry, TheClosingPictureFadesAsItShrinks) {
  const struct {
    double progress;
    bool closing, fading;
    double opacity;
  } cases[] = {{1, true, false, 1},           {0.5, true, false, 0.5}, {0.02, true, false, 0.02},
               {0, true, false, 0},           {0.3, false, false, 1},  {0.3, false, true, 0.3},
               {0.3, true, true, 0.3},        {-2, true, false, 0},    {7, true, false, 1},
               {std::nan(""), true, false, 0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(historyDetailPictureOpacity(c.progress, c.closing, c.fading), c.opacity) << c.progress;
  }
}

HistoryContribution contribution(HistoryContribution::Kind kind, std::string key) {
  HistoryContribution c;
  c.kind = kind;
  c.key = key;
  c.name = key;
  return c;
}

TEST(HistoryDetailOverlayContent, SectionsOfTheDayAndOfAStretch) {
  using Kind = HistoryDetailSection::Kind;
  const auto site = contribution(HistoryContribution::Kind::browser, "example.org");
  const auto app = contribution(HistoryContribution::Kind::app, "org.editor");
  struct Case {
    std::string name;
    bool withStreams;
    std::vector<HistoryContribution> sites, apps;
    std::vector<std::string> dayHeadings;
    std::vector<std::string> groups;  // of the Contributors section
  };
  const std::vector<Case> cases = {
      {"no streams, no contributors", false, {}, {}, {"ACTIVITY"}, {}},
      {"streams and both groups",
       true,
       {site},
       {app},
       {"ACTIVITY", "STREAMS", "CONTRIBUTORS"},
       {"Sites", "Apps"}},
      {"apps only", false, {}, {app}, {"ACTIVITY", "CONTRIBUTORS"}, {"Apps"}},
      {"sites only", true, {site}, {}, {"ACTIVITY", "STREAMS", "CONTRIBUTORS"}, {"Sites"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryDayPresentation presentation;
    presentation.day = "2025-03-05";
    presentation.totalRecordedMs = 90 * kMin;
    if (c.withStreams) presentation.streams = {HistoryDayStream{1, "Writing", 60 * kMin, 0, {kStretchA}}};
    presentation.browserContributions = c.sites;
    presentation.appContributions = c.apps;
    HistoryStretchDetail stretch = detailOf(kStretchA, "Writing");
    stretch.summary.browserContributions = c.sites;
    stretch.summary.appContributions = c.apps;
    presentation.stretchDetails = {stretch};

    const HistoryDetailContent day =
        historyDetailContent(presentation, HistoryDayDetailIdentity::day(), "2025-03-05");
    EXPECT_EQ(day.title, "Day details");
    EXPECT_EQ(day.summary.find(" \u00b7 1h 30m recorded") != std::string::npos, true) << day.summary;
    std::vector<std::string> headings;
    std::vector<std::string> groups;
    for (const auto& s : day.sections) {
      headings.push_back(s.heading);
      for (const auto& g : s.groups) groups.push_back(g.title);
    }
    EXPECT_EQ(headings, c.dayHeadings);
    EXPECT_EQ(groups, c.groups);

    const HistoryDetailContent ofStretch =
        historyDetailContent(presentation, HistoryDayDetailIdentity::ofStretch(kStretchA), "2025-03-05");
    EXPECT_EQ(ofStretch.title, "Writing");
    ASSERT_FALSE(ofStretch.sections.empty());
    EXPECT_EQ(ofStretch.sections.back().kind, Kind::activityLog);
    EXPECT_EQ(ofStretch.sections.back().heading, "ACTIVITY LOG");
    EXPECT_EQ(ofStretch.sections.size(), c.groups.empty() ? 1u : 2u);
  }
}

TEST(HistoryDetailOverlayContent, StretchSummaryAndMissingStretch) {
  HistoryDayPresentation presentation;
  HistoryStretchDetail stretch = detailOf(kStretchA, "Writing");
  stretch.summary.durationMs = 47 * kMin;
  stretch.summary.observationCount = 1;
  presentation.stretchDetails = {stretch};
  EXPECT_EQ(historyDetailContent(presentation, HistoryDayDetailIdentity::ofStretch(kStretchA), "x").summary,
            "Focused Time: 47m \u00b7 1 task");
  presentation.stretchDetails[0].summary.observationCount = 3;
  EXPECT_EQ(historyDetailContent(presentation, HistoryDayDetailIdentity::ofStretch(kStretchA), "x").summary,
            "Focused Time: 47m \u00b7 3 tasks");
  const HistoryDetailContent missing =
      historyDetailContent(presentation, HistoryDayDetailIdentity::ofStretch(kStretchB), "x");
  EXPECT_EQ(missing.title, "Stream details");
  EXPECT_EQ(missing.summary, "Stream details unavailable");
  EXPECT_TRUE(missing.sections.empty());
  EXPECT_EQ(missing.stretch, nullptr);
}

TEST(HistoryDetailOverlayContent, LogRowLabelsAndSpokenText) {
  struct Case {
    std::string name;
    std::string title;
    std::optional<std::string> subtitle;
    std::string contributor;
    std::optional<std::string> displayName;
    bool inProgress;
    std::optional<std::string> label;
    std::string spoken;
  };
  const std::vector<Case> cases = {
      {"all different",
       "Draft",
       "notes.md",
       "Editor",
       {},
       false,
       "Editor",
       "9:00 AM, 5m, Writing, Draft, notes.md, Editor"},
      {"contributor repeats the title",
       "Editor",
       {},
       "Editor",
       {},
       false,
       {},
       "9:00 AM, 5m, Writing, Editor"},
      {"display name repeats the subtitle",
       "Docs",
       "Browser",
       "docs.example",
       "Browser",
       false,
       {},
       "9:00 AM, 5m, Writing, Docs, Browser"},
      {"subtitle repeats the title",
       "Draft",
       "Draft",
       "Editor",
       {},
       false,
       "Editor",
       "9:00 AM, 5m, Writing, Draft, Editor"},
      {"in progress",
       "Draft",
       {},
       "Editor",
       {},
       true,
       "Editor",
       "9:00 AM, in progress, Writing, Draft, Editor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryLogEntry entry;
    entry.title = c.title;
    entry.subtitle = c.subtitle;
    entry.contributor.name = c.contributor;
    entry.contributorDisplayName = c.displayName;
    entry.isInProgress = c.inProgress;
    entry.durationMs = 5 * kMin;
    entry.activity = "Writing";
    EXPECT_EQ(historyDetailContributorLabel(entry), c.label);
    EXPECT_EQ(historyDetailLogSpokenLabel(entry, "9:00 AM"), c.spoken);
    EXPECT_EQ(historyDetailLogDurationText(entry), c.inProgress ? "In progress" : "5m");
  }
}

TEST(HistoryDayCardActivation, RowIdsNameStretches) {
  struct Case {
    std::string id;
    std::optional<HistoryCardRowTarget> target;
  };
  const std::vector<Case> cases = {
      {"7:1000", HistoryCardRowTarget{{7, 1000}, false}},
      {"7:1000:head", HistoryCardRowTarget{{7, 1000}, false}},
      {"7:1000:tail", HistoryCardRowTarget{{7, 1000}, true}},
      {"-3:-1000:tail", HistoryCardRowTarget{{-3, -1000}, true}},
      {"meeting:1000", std::nullopt},
      {"7:1000:other", std::nullopt},
      {"7:", std::nullopt},
      {"7:10x", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(historyCardRowTarget(c.id), c.target) << c.id;
}

TEST(HistoryDayCardActivation, CardsDriveTheInteraction) {
  HistoryDayInteraction interaction({});
  std::vector<std::optional<HistoryDayFocus>> focuses;
  HistoryDayCardActivation cards(interaction, [&](const auto& f) { focuses.push_back(f); });

  cards.hoverChanged("1:1000");
  const auto changes = interaction.changeCount();
  for (int i = 0; i < 20; ++i) cards.hoverChanged("1:1000:head");
  EXPECT_EQ(interaction.changeCount(), changes) << "moves within one stretch's cards";
  cards.hoverChanged(std::nullopt);
  EXPECT_TRUE(interaction.state().pendingDismissal);
  cards.hoverChanged("2:5000");
  EXPECT_EQ(interaction.state().pointerOwner, kStretchB);

  cards.focusChanged("2:5000:tail");
  cards.focusChanged("meeting:1");
  EXPECT_EQ(focuses,
            (std::vector<std::optional<HistoryDayFocus>>{HistoryDayFocus::tail(kStretchB), std::nullopt}));

  cards.requestOpen("1:1000:tail");
  EXPECT_EQ(interaction.state().detailAnchor, HistoryDayDetailAnchor::stretchTail(kStretchA));
}

}  // namespace
}  // namespace orlune
