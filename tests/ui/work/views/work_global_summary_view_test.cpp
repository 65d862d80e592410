#include "ui/work/views/work_global_summary_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include "global_summary_rig.h"
#include "insights_test_support.h"
#include "testing/contrast_check.h"
#include "ui/theme/theme_tokens.h"
#include "ui/worksummary/views/summary_card_surface.h"
#include "ui/worksummary/views/work_summary_bucket_detail.h"
#include "ui/worksummary/views/work_summary_clock_view.h"
#include "ui/worksummary/views/work_summary_columns_layout.h"
#include "ui/worksummary/views/work_summary_day_bars_card.h"
#include "ui/worksummary/views/work_summary_day_sections.h"
#include "ui/worksummary/views/work_summary_mix_card.h"
#include "ui/worksummary/views/work_summary_mix_row.h"
#include "ui/worksummary/views/work_summary_stats_row.h"
#include "ui/worksummary/views/work_summary_strip_view.h"

namespace orlune {
namespace {

using namespace insights_test;
namespace P = WorkSummaryPresentation;

struct SummaryRig : GlobalSummaryRig {
  using GlobalSummaryRig::GlobalSummaryRig;

  void set(const WorkGlobalMetrics& metrics, bool hasLoaded = true, bool loadFailed = false,
           WorkPeriodComparison comparison = insightsComparison()) {
    summary->setInputs({metrics, std::move(comparison), hasLoaded, loadFailed, "2024-03-05"});
    settle();
  }
  WorkSummaryMixCard& card(P::MixAxis axis) { return *summary->mixCard(axis); }
};

TEST(WorkGlobalSummaryViewTest, ShowsOneOfFourStates) {
  WorkGlobalMetrics none;
  WorkGlobalMetrics pruned;
  pruned.totalMs = 5 * kHour;
  pruned.creditedMs = kHour;
  pruned.detailUnavailableMs = 5 * kHour;
  const WorkGlobalMetrics full = insightsMetrics();
  struct Case {
    const char* name;
    bool hasLoaded, loadFailed;
    WorkGlobalMetrics metrics;
    P::SummaryPageState state;
    QString placeholder;
    QString message;
    bool cards;
  };
  const std::vector<Case> cases = {
      {"loading", false, false, full, P::SummaryPageState::loading, "Loading recorded activity\u2026", "",
       false},
      {"failed after a load", true, true, full, P::SummaryPageState::failed,
       "Recorded activity could not be loaded.", "", false},
      {"nothing recorded", true, false, none, P::SummaryPageState::noUsableDetail, "",
       "No recorded activity in this period.", false},
      {"detail pruned", true, false, pruned, P::SummaryPageState::noUsableDetail, "",
       "Mix and source detail for this period is no longer kept.", false},
      {"full", true, false, full, P::SummaryPageState::full, "", "", true},
  };
  for (const Case& c : cases) {
    SummaryRig rig;
    rig.set(c.metrics, c.hasLoaded, c.loadFailed);
    rig.show(900);
    EXPECT_EQ(rig.summary->state(), c.state) << c.name;
    EXPECT_EQ(rig.summary->placeholder() ? rig.summary->placeholder()->text() : QString(), c.placeholder)
        << c.name;
    EXPECT_EQ(rig.summary->placeholder() != nullptr && rig.summary->placeholder()->isVisible(),
              !c.placeholder.isEmpty())
        << c.name;
    EXPECT_EQ(rig.summary->statsRow()->isVisible(), c.placeholder.isEmpty()) << c.name;
    EXPECT_EQ(rig.summary->message()->isVisible() ? rig.summary->message()->text() : QString(), c.message)
        << c.name;
    EXPECT_EQ(rig.card(P::MixAxis::workType).isVisible(), c.cards) << c.name;
    EXPECT_EQ(rig.card(P::MixAxis::category).isVisible(), c.cards) << c.name;
    EXPECT_EQ(rig.summary->footnote()->isVisible(), c.cards) << c.name;
  }
  SummaryRig rig;
  rig.set(full);
  rig.show(900);
  EXPECT_EQ(rig.summary->footnote()->text(), "Older days add 3h 30m with no mix or contributor detail.");
  EXPECT_EQ(rig.summary->statsRow()->figure(0)->accessibleName(), "Total Observed Time, 41h 30m");
  EXPECT_EQ(rig.summary->statsRow()->figure(2)->figure().value, "65%");
  // The dial holds the other days and today.
  EXPECT_EQ(rig.summary->statsRow()->clock()->dial()->accessibleName(),
            "Recorded time by hour of day, 41h 30m in total. Most recorded: 2 PM, 3 PM, and 10 AM");
}

TEST(WorkGlobalSummaryViewTest, CardsShareOneStateKeptConsistentWithTheFigures) {
  SummaryRig rig;
  rig.set(insightsMetrics());
  rig.show(900);
  WorkSummaryMixCard& activities = rig.card(P::MixAxis::workType);
  WorkSummaryMixCard& categories = rig.card(P::MixAxis::category);
  ASSERT_EQ(categories.rows().size(), 3u);
  categories.rows()[1]->click();
  rig.settle();
  EXPECT_EQ(rig.summary->mixState().selectedKey, "category:Communication");
  EXPECT_TRUE(categories.backControl()->isVisible());
  EXPECT_EQ(categories.backControl()->text(), "Back to Tool Category");
  // Opening an activity closes the category: one key for both cards.
  activities.rows()[1]->click();
  rig.settle();
  EXPECT_EQ(rig.summary->mixState().selectedKey, "workType:Meetings");
  EXPECT_FALSE(categories.backControl()->isVisible());
  EXPECT_TRUE(categories.rows()[0]->isVisible());
  activities.backControl()->click();
  rig.settle();
  EXPECT_EQ(rig.summary->mixState(), P::MixCardState{});

  // An open bucket that the next minute's figures no longer hold closes; an
  // expanded card stays expanded.
  activities.revealControl()->click();
  activities.rows()[1]->click();
  rig.settle();
  WorkGlobalMetrics later = insightsMetrics();
  later.workTypeMix.erase(later.workTypeMix.begin() + 1);
  rig.set(later);
  EXPECT_EQ(rig.summary->mixState(), (P::MixCardState{std::nullopt, {P::MixAxis::workType}, false}));
  EXPECT_EQ(activities.rows().size(), 5u);

  // A reload keeps the open bucket but not "all sources".
  activities.rows()[0]->click();
  rig.settle();
  const P::MixCardState open{"workType:Coding", {P::MixAxis::workType}, false};
  EXPECT_EQ(rig.summary->mixState(), open);
  rig.set(later, false);
  EXPECT_EQ(rig.summary->mixState(), open);
  rig.set(later, true);
  EXPECT_TRUE(activities.backControl()->isVisible());
}

TEST(WorkGlobalSummaryViewTest, MixRowsStateTheirShareChangeAndComparison) {
  SummaryRig rig;
  rig.set(insightsMetrics());
  rig.show(1194);
  WorkSummaryMixCard& categories = rig.card(P::MixAxis::category);
  EXPECT_EQ(categories.title(), "Tool Category");
  EXPECT_EQ(categories.caption(), "vs previous 2 weeks");
  const WorkSummaryMixRowContent& development = categories.rows()[0]->content();
  EXPECT_EQ(development.duration, "20h");
  EXPECT_EQ(development.share, "53%");
  EXPECT_TRUE(development.showsChange);
  EXPECT_EQ(development.change, "+1h 30m \u00B7 +4 pts");
  EXPECT_EQ(categories.rows()[0]->accessibleName(),
            "Development, 20h, 53%, up 1h 30m, share up 4 points from the previous 2 weeks. Opens sources");
  // A bucket without a comparison row: the column stays, empty.
  const WorkSummaryMixRowContent& productivity = categories.rows()[2]->content();
  EXPECT_TRUE(productivity.showsChange);
  EXPECT_EQ(productivity.change, "");
  EXPECT_TRUE(productivity.shares.empty());
  // Collapsed strip: three leaders and the remainder.
  std::vector<QString> ids;
  for (const auto& s : categories.strip()->segments()) ids.push_back(s.id);
  EXPECT_EQ(ids, (std::vector<QString>{"bucket:Development", "bucket:Communication", "bucket:Productivity",
                                       "remainder"}));
  EXPECT_EQ(categories.revealControl()->text(), "Show 2 more categories");

  // All time: no change column anywhere, and the caption says so.
  WorkPeriodComparison all;
  all.period = StreamRosterPeriod::all;
  rig.set(insightsMetrics(), true, false, all);
  EXPECT_EQ(categories.caption(), "No earlier period to compare");
  EXPECT_FALSE(categories.rows()[0]->content().showsChange);
  EXPECT_EQ(categories.rows()[0]->accessibleName(), "Development, 20h, 53%. Opens sources");
}

// All time on a year of history: hours of three digits and more fit their
// column, which stays one width down the card, revealed rows included.
TEST(WorkGlobalSummaryViewTest, DurationColumnFitsTheWidestValueOfTheCard) {
  SummaryRig rig;
  WorkGlobalMetrics metrics = insightsMetrics();
  metrics.categoryMix = {insightsBucket("Development", 563 * kHour + 24 * kMinute),
                         insightsBucket("Communication", 1269 * kHour), insightsBucket("Design", 9 * kMinute),
                         insightsBucket("Reference", 20'332 * kHour + 5 * kMinute)};
  metrics.retainedDetailMs = 22'164 * kHour;
  WorkPeriodComparison all;
  all.period = StreamRosterPeriod::all;
  rig.set(metrics, true, false, all);
  rig.show(970 - 200 - 40);
  WorkSummaryMixCard& categories = rig.card(P::MixAxis::category);
  const QFontMetricsF digits(rig.theme.font(typography::body).font);
  const double widest = digits.horizontalAdvance(QStringLiteral("20332h 5m"));
  ASSERT_EQ(categories.rows().size(), 3u);
  for (const WorkSummaryMixRow* row : categories.rows()) {
    EXPECT_GE(row->durationColumnWidth(), digits.horizontalAdvance(row->content().duration))
        << row->content().duration.toStdString();
    EXPECT_GE(row->durationColumnWidth(), widest);
    EXPECT_EQ(row->durationColumnWidth(), categories.rows()[0]->durationColumnWidth());
  }
  EXPECT_EQ(categories.rows()[0]->content().duration, "563h 24m");
  // A short list keeps the design's width.
  metrics.categoryMix = {insightsBucket("Development", 2 * kHour)};
  rig.set(metrics, true, false, all);
  EXPECT_DOUBLE_EQ(categories.rows()[0]->durationColumnWidth(), 64 * summaryTextScale(rig.theme));
}

// Every duration of the summary shows whole whatever its number of hour
// digits: the headline figures and an open bucket's sources, whose column
// is one width down the list, at the narrowest page and the default one.
TEST(WorkGlobalSummaryViewTest, DurationsOfEveryDigitCountShowWhole) {
  const std::int64_t hours[] = {1, 12, 563, 20'332};
  for (const int width : {970 - 200 - 40, 1394 - 200 - 40}) {
    for (const std::int64_t h : hours) {
      SummaryRig rig;
      WorkGlobalMetrics metrics = insightsMetrics();
      metrics.totalMs = h * kHour + 24 * kMinute;
      metrics.creditedMs = h * kHour + 5 * kMinute;
      metrics.retainedDetailMs = metrics.totalMs;
      metrics.detailUnavailableMs = 0;
      metrics.workTypeMix = {insightsBucket("Coding", metrics.totalMs)};
      // Sources of one to h hours, the longest last so that it is the one
      // revealed.
      for (int i = 0; i < 7; ++i) {
        HistoryContribution source;
        source.kind = HistoryContribution::Kind::app;
        source.key = "org.example.tool" + std::to_string(i);
        source.name = "Tool " + std::to_string(i);
        source.durationMs = (i == 6 ? h * kHour : (6 - i) * kMinute) + 13 * kMinute;
        metrics.workTypeMix[0].contributors.push_back(source);
      }
      WorkPeriodComparison all;
      all.period = StreamRosterPeriod::all;
      rig.set(metrics, true, false, all);
      rig.show(width);
      const std::string at = std::to_string(h) + "h at " + std::to_string(width);

      const QFontMetricsF display(rig.theme.font(typography::display).font);
      for (int i = 0; i < 3; ++i) {
        const WorkSummaryFigure* figure = rig.summary->statsRow()->figure(i);
        EXPECT_GE(figure->width(),
                  std::ceil(display.horizontalAdvance(QString::fromStdString(figure->figure().value))))
            << figure->figure().value << ", " << at;
      }
      EXPECT_EQ(rig.summary->statsRow()->figure(0)->figure().value, std::to_string(h) + "h 24m") << at;

      WorkSummaryMixCard& activities = rig.card(P::MixAxis::workType);
      activities.rows()[0]->click();
      rig.settle();
      activities.sourcesRevealControl()->click();
      rig.settle();
      ASSERT_EQ(activities.sourceRows().size(), 7u) << at;
      const QFontMetricsF caption(rig.theme.font(typography::caption).font);
      const double widest = caption.horizontalAdvance(activities.sourceRows().back()->durationText());
      for (const WorkSummarySourceRow* row : activities.sourceRows()) {
        EXPECT_GE(row->durationColumnWidth(), widest) << row->durationText().toStdString() << ", " << at;
        EXPECT_EQ(row->durationColumnWidth(), activities.sourceRows()[0]->durationColumnWidth()) << at;
      }
      EXPECT_EQ(activities.sourceRows().back()->durationText().toStdString(), std::to_string(h) + "h 13m");
      if (h == hours[std::size(hours) - 1]) rig.keepFullHeightGrab("long-durations", width, false);
    }
  }
}

// The dial and each card's share strip are charts: Tab stops of their own
// read as charts by their sentences, the dial first, each strip before its
// card's rows. The strip's ring lies around the bar, painted by the card.
TEST(WorkGlobalSummaryViewTest, TheDialAndTheStripsAreTabStopsReadAsCharts) {
  SummaryRig rig;
  rig.set(insightsMetrics());
  rig.show(1194);
  rig.host.activateWindow();
  WorkSummaryClockDial* dial = rig.summary->statsRow()->clock()->dial();
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  QTest::keyClick(&rig.host, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dial) << "the first Tab stop of the summary";
  QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(dial);
  EXPECT_EQ(chart->role(), QAccessible::Chart);
  EXPECT_TRUE(chart->state().focused);
  EXPECT_EQ(chart->text(QAccessible::Name),
            "Recorded time by hour of day, 41h 30m in total. Most recorded: 2 PM, 3 PM, and 10 AM");
  keepInsightsGrab(rig.summary->statsRow()->grab().toImage(),
                   QStringLiteral("insights-dial-focus-1194-light"));

  WorkSummaryMixCard& activities = rig.card(P::MixAxis::workType);
  const QRect stripInCard(activities.strip()->mapTo(&activities, QPoint(0, 0)), activities.strip()->size());
  const QImage before = activities.grab().toImage();
  QTest::keyClick(dial, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), activities.strip());
  QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(activities.strip());
  EXPECT_EQ(strip->role(), QAccessible::Chart);
  EXPECT_TRUE(strip->state().focused);
  EXPECT_TRUE(strip->text(QAccessible::Name).startsWith("Coding: 17h, 45%"))
      << strip->text(QAccessible::Name).toStdString();
  // The ring: the card now paints just above the bar where it did not.
  const QImage ringed = activities.grab().toImage();
  const QPoint aboveBar(stripInCard.center().x(), stripInCard.top() - 3);
  EXPECT_NE(ringed.pixel(aboveBar), before.pixel(aboveBar));
  keepInsightsGrab(ringed, QStringLiteral("insights-strip-focus-1194-light"));
  QTest::keyClick(activities.strip(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), activities.rows()[0]);
  EXPECT_EQ(activities.grab().toImage().pixel(aboveBar), before.pixel(aboveBar))
      << "the ring goes with focus";

  // On round the summary: the Activity Type card, the Tool Category card,
  // then the three day charts, though the charts were made before the
  // cards' rows.
  std::vector<QWidget*> stops{dial, QApplication::focusWidget()};
  for (int press = 0; press < 40; ++press) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (QApplication::focusWidget() == dial) break;
    stops.push_back(QApplication::focusWidget());
  }
  const auto part = [&](const QWidget* w) {
    if (w == dial) return 0;
    if (rig.card(P::MixAxis::workType).isAncestorOf(w)) return 1;
    if (rig.card(P::MixAxis::category).isAncestorOf(w)) return 2;
    if (w == rig.summary->daySections()->switchesChart()) return 3;
    if (w == rig.summary->daySections()->continuityChart(P::ContinuityMeasure::sessions)) return 4;
    if (w == rig.summary->daySections()->continuityChart(P::ContinuityMeasure::runs)) return 5;
    return -1;
  };
  std::vector<int> parts;
  for (const QWidget* w : stops) {
    if (parts.empty() || parts.back() != part(w)) parts.push_back(part(w));
  }
  EXPECT_EQ(parts, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(WorkGlobalSummaryViewTest, KeyboardExpandsFoldsOpensAndReturns) {
  SummaryRig rig;
  rig.set(insightsMetrics());
  rig.show(1194);
  rig.host.activateWindow();
  WorkSummaryMixCard& activities = rig.card(P::MixAxis::workType);
  WorkSummaryTextButton* reveal = activities.revealControl();
  reveal->setFocus(Qt::TabFocusReason);
  QTest::keyClick(reveal, Qt::Key_Space);
  rig.settle();
  EXPECT_EQ(activities.rows().size(), 6u);
  EXPECT_EQ(reveal->text(), "Show fewer");
  EXPECT_EQ(activities.strip()->segments().size(), 6u);
  QTest::keyClick(reveal, Qt::Key_Space);
  rig.settle();
  EXPECT_EQ(activities.rows().size(), 3u);
  EXPECT_EQ(reveal->text(), "Show 3 more activity types");

  // Tab walks the rows in order.
  activities.rows()[0]->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), activities.rows()[1]);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), activities.rows()[2]);

  // Space acts on key-up only; a held modifier passes it on.
  WorkSummaryMixRow* writing = activities.rows()[2];
  QTest::keyPress(writing, Qt::Key_Space, Qt::ControlModifier);
  QTest::keyRelease(writing, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(rig.summary->mixState().selectedKey, std::nullopt);
  QTest::keyPress(writing, Qt::Key_Space);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
  QCoreApplication::sendEvent(writing, &repeat);
  EXPECT_EQ(rig.summary->mixState().selectedKey, std::nullopt);
  QTest::keyRelease(writing, Qt::Key_Space);
  rig.settle();
  EXPECT_EQ(rig.summary->mixState().selectedKey, "workType:Writing");
  // Opened from the keyboard: focus moves to the back control, and back
  // from it to the row just closed.
  EXPECT_EQ(QApplication::focusWidget(), activities.backControl());
  QTest::keyPress(activities.backControl(), Qt::Key_Return);
  QTest::keyRelease(activities.backControl(), Qt::Key_Return);
  rig.settle();
  EXPECT_EQ(rig.summary->mixState().selectedKey, std::nullopt);
  EXPECT_EQ(QApplication::focusWidget(), activities.rows()[2]);
}

TEST(WorkGlobalSummaryViewTest, HeadlineRowStacksOnNarrowWidths) {
  SummaryRig rig;
  rig.set(insightsMetrics());
  rig.show(1194);
  EXPECT_TRUE(rig.summary->statsRow()->columns()->isSideBySide());
  rig.show(560);
  EXPECT_FALSE(rig.summary->statsRow()->columns()->isSideBySide());
  // The dial stands above the figures, 24 apart.
  const QWidget* dialCell = rig.summary->statsRow()->columns()->itemAt(0)->widget();
  const QWidget* figuresCell = rig.summary->statsRow()->columns()->itemAt(1)->widget();
  EXPECT_EQ(figuresCell->y(), dialCell->y() + dialCell->height() + 24);
}

TEST(WorkGlobalSummaryViewTest, TextsFollowTheThemeAsItChanges) {
  SummaryRig rig(false);
  rig.set(insightsMetrics());
  rig.show(1194);
  const QColor light = rig.summary->footnote()->palette().color(QPalette::WindowText);
  rig.theme.setStoredTheme(AppearanceTheme::dark);
  rig.settle();
  const QColor dark = rig.summary->footnote()->palette().color(QPalette::WindowText);
  EXPECT_NE(light, dark);
  EXPECT_EQ(dark, rig.theme.color(ColorRef{ThemeColor::secondaryLabel}));
}

// The dial keeps its painted picture: drawn again from it while nothing
// changed, painted afresh after new figures, a theme change or another
// pixel ratio, and drawn directly by a scaled painter.
TEST(WorkGlobalSummaryViewTest, DialRepaintsFromItsPictureUntilFiguresThemeOrRatioChange) {
  QApplication& app = insightsTestApp();
  (void)app;
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  theme.setStoredTheme(AppearanceTheme::light);
  P::ClockHourLabeler labeler;
  WorkSummaryClockDial dial(theme, labeler, 150);
  const auto paint = [&dial](qreal ratio, qreal scale = 1) {
    QImage image((QSizeF(150, 150) * ratio * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    dial.paintDial(painter);
    painter.end();
    return image;
  };
  WorkTimeOfDayMap morning;
  morning.hours[9].recordedMs = 2 * kHour;
  WorkTimeOfDayMap evening;
  evening.hours[20].recordedMs = 2 * kHour;

  dial.setMap(morning, 2 * kHour);
  const QImage first = paint(2);
  EXPECT_EQ(paint(2), first);
  dial.setMap(evening, 2 * kHour);
  const QImage moved = paint(2);
  EXPECT_NE(moved, first);
  dial.setMap(morning, 2 * kHour);
  EXPECT_EQ(paint(2), first);

  theme.setStoredTheme(AppearanceTheme::dark);
  const QImage dark = paint(2);
  EXPECT_NE(dark, first);
  theme.setStoredTheme(AppearanceTheme::light);
  EXPECT_EQ(paint(2), first);

  EXPECT_EQ(paint(1).size(), QSize(150, 150));
  EXPECT_EQ(paint(2), first);
  // A painter scaled by two draws what a ratio of two keeps.
  const QImage scaled = paint(1, 2);
  EXPECT_EQ(scaled.size(), first.size());
  EXPECT_FALSE(scaled.isNull());
}

TEST(WorkGlobalSummaryViewTest, GrabsInBothAppearancesAndWidths) {
  WorkGlobalMetrics pruned;
  pruned.totalMs = 5 * kHour;
  pruned.creditedMs = kHour;
  pruned.detailUnavailableMs = 5 * kHour;
  pruned.historicalTimeOfDay.unmappedRecordedMs = 5 * kHour;
  struct Picture {
    const char* name;
    WorkGlobalMetrics metrics;
    bool hasLoaded, loadFailed, expand;
  };
  const std::vector<Picture> pictures = {
      {"full", insightsMetrics(), true, false, false},
      {"loading", insightsMetrics(), false, false, false},
      {"failed", insightsMetrics(), true, true, false},
      {"no-activity", WorkGlobalMetrics{}, true, false, false},
      {"pruned", pruned, true, false, false},
      {"expanded", insightsMetrics(), true, false, true},
  };
  for (const bool dark : {false, true}) {
    for (const int width : {560, 770, 1194}) {
      for (const Picture& picture : pictures) {
        SummaryRig rig(dark);
        rig.set(picture.metrics, picture.hasLoaded, picture.loadFailed);
        rig.show(width);
        if (picture.expand) {
          rig.card(P::MixAxis::workType).revealControl()->click();
          rig.settle();
        }
        rig.keepFullHeightGrab(picture.name, width, dark);
      }
    }
  }
}

// Every text of a full summary (labels, buttons, the painted mix rows)
// reads at 4.5:1 in both appearances, with and without increased contrast,
// measured on the grabbed picture.
TEST(WorkGlobalSummaryViewTest, TextsMeetTheirContrastInEveryAppearance) {
  for (const bool dark : {false, true}) {
    for (const bool increased : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "dark " << dark << " increased " << increased);
      SummaryRig rig(dark);
      DesktopAppearance desktop;
      desktop.increasedContrast = increased;
      rig.theme.setDesktopAppearance(desktop);
      rig.set(insightsMetrics());
      rig.show(970);
      const QImage image = rig.host.grab().toImage();
      std::vector<const QWidget*> rows;
      for (const QWidget* row : rig.host.findChildren<WorkSummaryMixRow*>()) rows.push_back(row);
      ASSERT_FALSE(rows.empty());
      for (const auto& shortfall : testing::contrastShortfalls(rig.host, image, 4.5, rows)) {
        ADD_FAILURE() << shortfall.what.toStdString() << ": "
                      << testing::describeContrast(shortfall.measured).toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace orlune
