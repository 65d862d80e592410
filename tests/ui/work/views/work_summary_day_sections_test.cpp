#include "ui/worksummary/views/work_summary_day_sections.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "global_summary_rig.h"
#include "insights_test_support.h"
#include "ui/theme/theme_tokens.h"
#include "ui/work/views/work_global_summary_view.h"
#include "ui/worksummary/views/work_summary_bucket_detail.h"
#include "ui/worksummary/views/work_summary_columns_layout.h"
#include "ui/worksummary/views/work_summary_day_bars_card.h"
#include "ui/worksummary/views/work_summary_day_figure_panel.h"
#include "ui/worksummary/views/work_summary_mix_card.h"
#include "ui/worksummary/views/work_summary_mix_row.h"
#include "ui/worksummary/work_summary_switches.h"

namespace orlune {
namespace {

using namespace insights_test;
namespace P = WorkSummaryPresentation;
using Measure = P::ContinuityMeasure;

std::string marchKey(int n) {
  return n < 10 ? "2024-03-0" + std::to_string(n) : "2024-03-" + std::to_string(n);
}

// The summary's figures over `days` days of March ending on the 30th:
// every day recorded, runs, sessions and switches on most; with `gaps`
// some days pruned and some without a value.
WorkGlobalMetrics dayMetrics(int days, bool gaps = false) {
  WorkGlobalMetrics m = insightsMetrics();
  for (int n = 31 - days; n <= 30; ++n) {
    WorkGlobalDay d;
    d.day = marchKey(n);
    d.totalMs = 5 * kHour;
    const bool pruned = gaps && n % 4 == 0;
    d.hourDetailUnavailable = pruned;
    m.daily.push_back(d);
    if (pruned || (gaps && n % 3 == 0)) continue;
    m.continuity.runMsByDay[d.day] = (20 + (n * 17) % 100) * kMinute;
    m.continuity.sessionActiveMsByDay[d.day] = (30 + (n * 29) % 150) * kMinute;
    m.transitions.appSiteTransitionsByDay[d.day] = 40 + (n * 37) % 120;
  }
  m.continuity.runCount = days * 2;
  m.continuity.longestRunMs = 119 * kMinute;
  m.continuity.sessionCount = days;
  m.continuity.longestSessionActiveMs = 3 * kHour;
  m.continuity.streamSessionCount = days / 2;
  m.continuity.appOrSiteSessionCount = days - days / 2;
  // Coding made of eight apps and sites.
  const char* names[] = {"Editor",
                         "github.com",
                         "Terminal",
                         "docs.example.org",
                         "Compiler explorer",
                         "A very long application name that has to be cut in the middle of the row",
                         "Debugger",
                         "<b>bold</b> & co"};
  for (int i = 0; i < 8; ++i) {
    HistoryContribution c;
    c.kind = i % 2 == 1 ? HistoryContribution::Kind::browser : HistoryContribution::Kind::app;
    c.key = i % 2 == 1 ? names[i] : std::string("org.example.app") + std::to_string(i);
    c.name = names[i];
    c.durationMs = (8 - i) * 40 * kMinute;
    m.workTypeMix[0].contributors.push_back(c);
  }
  return m;
}

struct DayRig : GlobalSummaryRig {
  using GlobalSummaryRig::GlobalSummaryRig;
  void set(const WorkGlobalMetrics& metrics, const std::string& today = "2024-03-30") {
    summary->setInputs({metrics, insightsComparison(), true, false, today});
    settle();
  }
  WorkSummaryDaySections& sections() { return *summary->daySections(); }
  WorkSummaryMixCard& coding() { return *summary->mixCard(P::MixAxis::workType); }
};

QAccessibleInterface* accessible(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

TEST(WorkSummaryDaySectionsTest, StandUnderTheMixCardsOnlyWithKeptDetail) {
  DayRig rig;
  rig.set(dayMetrics(30));
  rig.show(1194);
  WorkSummaryDaySections& sections = rig.sections();
  EXPECT_TRUE(sections.isVisible());
  EXPECT_EQ(sections.transitionsHeading()->text(), "Transitions");
  EXPECT_EQ(sections.continuityHeading()->text(), "Continuity");
  // Switches, then sessions, then runs, each chart beside its panel.
  const auto top = [&](QWidget* w) { return w->mapTo(&rig.host, QPoint(0, 0)).y(); };
  EXPECT_LT(top(sections.transitionsHeading()), top(sections.switchesChart()));
  EXPECT_LT(top(sections.switchesChart()), top(sections.continuityHeading()));
  EXPECT_LT(top(sections.continuityHeading()), top(sections.continuityChart(Measure::sessions)));
  EXPECT_LT(top(sections.continuityChart(Measure::sessions)), top(sections.continuityChart(Measure::runs)));
  EXPECT_GT(top(sections.switchesChart()), top(rig.summary->mixCard(P::MixAxis::category)));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(sections.row(i)->isSideBySide()) << i;
  // The chart is as tall as the panel beside it.
  EXPECT_EQ(sections.switchesChart()->height(), sections.row(0)->geometry().height());
  EXPECT_EQ(sections.switchesChart()->input().title, "App switches by day");
  EXPECT_EQ(sections.switchesChart()->caption(), "Latest 10 of 30 days");
  EXPECT_EQ(sections.continuityChart(Measure::runs)->input().title, "Unbroken time by day");
  EXPECT_EQ(sections.continuityFigure(Measure::sessions)->input().facts.size(), 2u);

  rig.show(560);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(sections.row(i)->isSideBySide()) << i;

  // No recorded time, or no kept detail: the sections go with the cards.
  WorkGlobalMetrics pruned = dayMetrics(7);
  pruned.retainedDetailMs = 0;
  rig.set(pruned);
  EXPECT_FALSE(sections.isVisible());
  rig.set(WorkGlobalMetrics{});
  EXPECT_FALSE(sections.isVisible());
  rig.set(dayMetrics(7));
  EXPECT_TRUE(sections.isVisible());
  EXPECT_EQ(sections.switchesChart()->caption(), "");
}

TEST(WorkSummaryDaySectionsTest, BarsScaleFromTheirFullHeightAndKeepEmptyDaysColumns) {
  DayRig rig;
  WorkGlobalMetrics m = dayMetrics(3);
  m.transitions.appSiteTransitionsByDay = {{marchKey(28), 100}, {marchKey(29), 1}, {marchKey(30), 0}};
  rig.set(m, marchKey(30));
  rig.show(1194);
  WorkSummaryDayBarsCard& chart = *rig.sections().switchesChart();
  ASSERT_TRUE(chart.showsChart());
  EXPECT_DOUBLE_EQ(chart.barShape(0).height(), 56.0);
  EXPECT_DOUBLE_EQ(chart.barShape(1).height(), 3.0);
  EXPECT_TRUE(chart.barShape(2).isEmpty());
  EXPECT_FALSE(chart.barColumn(2).isEmpty());
  // Columns share the width, oldest on the left, bars at most 22 wide and
  // on one bottom line.
  EXPECT_LT(chart.barColumn(0).left(), chart.barColumn(1).left());
  EXPECT_DOUBLE_EQ(chart.barColumn(0).width(), chart.barColumn(2).width());
  EXPECT_DOUBLE_EQ(chart.barShape(0).width(), 22.0);
  EXPECT_DOUBLE_EQ(chart.barShape(0).bottom(), chart.barShape(1).bottom());
  EXPECT_EQ(chart.input().bars[2].value, "0");

  // Larger text: the row grows to hold bigger values; a full bar stays 56.
  const double rowAtStandard = chart.barColumn(0).height();
  DesktopAppearance larger = rig.theme.desktop();
  larger.textScale = 1.5;
  rig.theme.setDesktopAppearance(larger);
  rig.settle();
  EXPECT_GE(chart.barColumn(0).height(), rowAtStandard + 7);
  EXPECT_DOUBLE_EQ(chart.barShape(0).height(), 56.0);
  larger.textScale = 1.0;
  rig.theme.setDesktopAppearance(larger);

  // Every drawn day at zero: the sentence instead of the bars.
  m.transitions.appSiteTransitionsByDay = {{marchKey(28), 0}};
  rig.set(m, marchKey(30));
  EXPECT_FALSE(chart.showsChart());
  EXPECT_TRUE(chart.barColumn(0).isEmpty());
  EXPECT_EQ(chart.input().emptyLabel, "No app or site changes on these days.");
}

TEST(WorkSummaryDaySectionsTest, ChartsAndPanelsReadAsSpoken) {
  DayRig rig;
  WorkGlobalMetrics m = dayMetrics(12, true);
  rig.set(m);
  rig.show(1194);
  WorkSummaryDaySections& sections = rig.sections();
  QAccessibleInterface* runs = accessible(sections.continuityChart(Measure::runs));
  ASSERT_NE(runs, nullptr);
  EXPECT_EQ(runs->role(), QAccessible::Chart);
  EXPECT_EQ(runs->text(QAccessible::Name), "Unbroken time by day");
  EXPECT_EQ(runs->text(QAccessible::Description), "Latest 10 of 12 days");
  ASSERT_EQ(runs->childCount(), 10);
  // March 21 … 30; the 24th and 28th are pruned, the 21st, 27th and 30th
  // have no run.
  EXPECT_EQ(runs->child(0)->text(QAccessible::Name), "Mar 21, 2024: 0m in unbroken runs");
  EXPECT_EQ(runs->child(3)->text(QAccessible::Name), "Mar 24, 2024: no detail kept");
  EXPECT_EQ(runs->child(1)->text(QAccessible::Name),
            QString::fromStdString("Mar 22, 2024: " + P::durationText(m.continuity.runMsByDay[marchKey(22)]) +
                                   " in unbroken runs"));
  EXPECT_EQ(runs->indexOfChild(runs->child(4)), 4);
  EXPECT_EQ(runs->child(4)->parent(), runs);
  EXPECT_TRUE(runs->child(4)->rect().intersects(runs->rect()));
  EXPECT_EQ(sections.continuityChart(Measure::runs)->input().bars[3].value, "\u2013");

  QAccessibleInterface* switches = accessible(sections.switchesChart());
  EXPECT_EQ(switches->child(9)->text(QAccessible::Name), "Mar 30, 2024: 0 app or site changes");

  QAccessibleInterface* figure = accessible(sections.continuityFigure(Measure::sessions));
  EXPECT_EQ(figure->role(), QAccessible::StaticText);
  const std::string typical = P::typicalContinuityText(Measure::sessions, m);
  EXPECT_EQ(figure->text(QAccessible::Name),
            QString::fromStdString("Typical Day, " + typical + " in focus sessions"));
  EXPECT_TRUE(
      figure->text(QAccessible::Description)
          .startsWith("12 sessions in this period \u00B7 longest 3h. 6 on a project \u00B7 6 on an app "
                      "or website. Half your days had more focus time"));
  EXPECT_EQ(accessible(sections.switchesFigure())->text(QAccessible::Name),
            QString::fromStdString("Typical Day, " + P::typicalSwitchText(P::typicalSwitchCount(m)) +
                                   " app switches"));
  EXPECT_EQ(accessible(sections.transitionsHeading())->role(), QAccessible::Heading);

  // An empty chart has no bars to speak, and says why.
  WorkGlobalMetrics quiet = dayMetrics(5);
  quiet.continuity.runMsByDay.clear();
  rig.set(quiet);
  EXPECT_EQ(runs->childCount(), 0);
  EXPECT_EQ(runs->text(QAccessible::Description), "No unbroken runs on these days.");
}

// Each chart is one Tab stop read as a whole by its heading; the arrows
// walk its bars, the bar reached being the chart's focused child, read with
// its date and value.
TEST(WorkSummaryDaySectionsTest, ChartsAreTabStopsWhoseBarsTheArrowsWalk) {
  DayRig rig;
  rig.set(dayMetrics(12, true));
  rig.show(1194);
  rig.host.activateWindow();
  WorkSummaryDaySections& sections = rig.sections();
  WorkSummaryDayBarsCard* switches = sections.switchesChart();
  WorkSummaryDayBarsCard* sessions = sections.continuityChart(Measure::sessions);
  WorkSummaryDayBarsCard* runs = sections.continuityChart(Measure::runs);

  // Tab goes from chart to chart, past the panels beside them.
  switches->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(switches->hasFocus());
  QTest::keyClick(switches, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), sessions);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), runs);

  // On arrival the chart itself has focus: its heading and caption.
  QAccessibleInterface* chart = accessible(runs);
  EXPECT_TRUE(chart->state().focusable);
  EXPECT_TRUE(chart->state().focused);
  EXPECT_EQ(chart->text(QAccessible::Name), "Unbroken time by day");
  EXPECT_EQ(chart->text(QAccessible::Description), "Latest 10 of 12 days");
  EXPECT_EQ(chart->focusChild(), nullptr);
  EXPECT_EQ(runs->currentBar(), -1);

  const auto expectOn = [&](int bar, const char* step) {
    EXPECT_EQ(runs->currentBar(), bar) << step;
    QAccessibleInterface* focused = chart->focusChild();
    ASSERT_NE(focused, nullptr) << step;
    EXPECT_EQ(chart->indexOfChild(focused), bar) << step;
    EXPECT_TRUE(focused->state().focused) << step;
    EXPECT_EQ(focused->text(QAccessible::Name),
              QString::fromStdString(runs->input().bars[static_cast<std::size_t>(bar)].accessibilityLabel))
        << step;
    for (int other = 0; other < chart->childCount(); ++other) {
      if (other != bar) {
        EXPECT_FALSE(chart->child(other)->state().focused) << step << ", bar " << other;
      }
    }
  };
  const struct {
    Qt::Key key;
    int bar;
    const char* step;
  } walk[] = {
      {Qt::Key_Right, 0, "Right from the chart: the first bar"},
      {Qt::Key_Right, 1, "Right"},
      {Qt::Key_Right, 2, "Right again"},
      {Qt::Key_Left, 1, "Left"},
      {Qt::Key_End, 9, "End"},
      {Qt::Key_Right, 9, "Right on the last bar stays"},
      {Qt::Key_Home, 0, "Home"},
      {Qt::Key_Left, 0, "Left on the first bar stays"},
      {Qt::Key_Right, 1, "Right once more"},
  };
  for (const auto& step : walk) {
    QTest::keyClick(runs, step.key);
    expectOn(step.bar, step.step);
  }
  EXPECT_EQ(chart->focusChild()->text(QAccessible::Name),
            "Mar 22, 2024: " + QString::fromStdString(P::durationText((20 + (22 * 17) % 100) * kMinute)) +
                " in unbroken runs");
  // A held modifier passes the arrow on.
  QTest::keyClick(runs, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(runs->currentBar(), 1);

  // New figures keep the place while the bar is still there.
  rig.set(dayMetrics(3));
  expectOn(1, "after new figures");
  // Leaving and coming back reads the chart as a whole again; Left from
  // there goes to the latest day.
  QTest::keyClick(runs, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), sessions);
  QTest::keyClick(sessions, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), runs);
  EXPECT_EQ(chart->focusChild(), nullptr);
  QTest::keyClick(runs, Qt::Key_Left);
  expectOn(2, "Left from the chart: the last bar");
  keepInsightsGrab(rig.host.grab().toImage(), QStringLiteral("insights-chart-bar-focus-1194-light"));

  // A chart with nothing to draw is still a stop, read by its sentence;
  // the arrows find no bar.
  WorkGlobalMetrics quiet = dayMetrics(5);
  quiet.continuity.runMsByDay.clear();
  rig.set(quiet);
  EXPECT_EQ(runs->currentBar(), -1);
  EXPECT_EQ(chart->focusChild(), nullptr);
  QTest::keyClick(runs, Qt::Key_Right);
  EXPECT_EQ(runs->currentBar(), -1);
  EXPECT_EQ(chart->text(QAccessible::Description), "No unbroken runs on these days.");
}

TEST(WorkSummaryBucketDetailTest, OpensWithFiveSourcesRevealsTheRestAndGoesBack) {
  DayRig rig;
  rig.set(dayMetrics(7));
  rig.show(1194);
  WorkSummaryMixCard& card = rig.coding();
  card.rows()[0]->click();
  rig.settle();
  ASSERT_TRUE(card.backControl()->isVisible());
  EXPECT_EQ(card.backControl()->accessibleName(), "Back to Activity Type");
  EXPECT_EQ(card.detailHeading()->content().name, "Coding");
  EXPECT_EQ(card.detailHeading()->content().retainedShare, "45% of 38h retained");
  EXPECT_EQ(accessible(card.detailHeading())->role(), QAccessible::Heading);
  EXPECT_EQ(card.detailHeading()->accessibleName(), "Coding, 17h, 45% of 38h retained");
  ASSERT_EQ(card.sourceRows().size(), 5u);
  EXPECT_EQ(card.sourceRows()[0]->accessibleName(), "Editor, app, 5h 20m");
  EXPECT_EQ(card.sourceRows()[1]->accessibleName(), "github.com, website, 4h 40m");
  EXPECT_TRUE(card.sourcesRevealControl()->isVisible());
  EXPECT_EQ(card.sourcesRevealControl()->text(), "Show 3 more sources");

  card.sourcesRevealControl()->click();
  rig.settle();
  EXPECT_TRUE(rig.summary->mixState().showsAllSources);
  ASSERT_EQ(card.sourceRows().size(), 8u);
  EXPECT_EQ(card.sourcesRevealControl()->text(), "Show fewer");
  // A name that looks like markup is shown and spoken as it stands.
  EXPECT_EQ(card.sourceRows()[7]->accessibleName(), "<b>bold</b> & co, website, 40m");
  EXPECT_EQ(card.sourceRows()[7]->toolTip(), "<qt>&lt;b&gt;bold&lt;/b&gt; &amp; co</qt>");

  // Opening the other card's bucket closes this one; back returns to rows.
  rig.summary->mixCard(P::MixAxis::category)->rows()[0]->click();
  rig.settle();
  EXPECT_FALSE(card.backControl()->isVisible());
  EXPECT_TRUE(card.rows()[0]->isVisible());
  card.rows()[0]->click();
  rig.settle();
  EXPECT_EQ(card.sourceRows().size(), 5u);  // a new detail opens with five
  card.backControl()->click();
  rig.settle();
  EXPECT_FALSE(card.backControl()->isVisible());
  EXPECT_EQ(rig.summary->mixState(), P::MixCardState{});

  // A bucket without sources: back control and heading only.
  rig.coding().rows()[1]->click();
  rig.settle();
  EXPECT_TRUE(card.sourceRows().empty());
  EXPECT_FALSE(card.sourcesRevealControl()->isVisible());
}

TEST(WorkSummaryDaySectionsTest, GrabsInBothAppearancesAndWidths) {
  WorkGlobalMetrics single = dayMetrics(5);
  for (WorkGlobalDay& d : single.daily) {
    if (d.day != marchKey(30)) d.totalMs = 0;
  }
  single.continuity.runMsByDay = {{marchKey(30), 47 * kMinute}};
  single.continuity.sessionActiveMsByDay = {{marchKey(30), 52 * kMinute}};
  single.continuity.runCount = 1;
  single.continuity.longestRunMs = 47 * kMinute;
  single.continuity.sessionCount = 1;
  single.continuity.longestSessionActiveMs = 52 * kMinute;
  single.continuity.streamSessionCount = 1;
  single.continuity.appOrSiteSessionCount = 0;
  single.transitions.appSiteTransitionsByDay = {{marchKey(30), 1}};
  struct Picture {
    const char* name;
    WorkGlobalMetrics metrics;
    bool openBucket;
  };
  const std::vector<Picture> pictures = {{"days-many", dayMetrics(30), false},
                                         {"days-gaps", dayMetrics(12, true), false},
                                         {"days-single", single, false},
                                         {"bucket-open", dayMetrics(7), true}};
  for (const bool dark : {false, true}) {
    for (const int width : {560, 1194}) {
      for (const Picture& picture : pictures) {
        DayRig rig(dark);
        rig.set(picture.metrics);
        rig.show(width);
        if (picture.openBucket) {
          rig.coding().rows()[0]->click();
          rig.settle();
          rig.coding().sourcesRevealControl()->click();
          rig.settle();
        }
        rig.keepFullHeightGrab(picture.name, width, dark);
      }
    }
  }
}

}  // namespace
}  // namespace orlune
