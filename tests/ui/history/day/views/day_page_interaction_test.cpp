#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "ui/history/chronology/history_card_activation.h"
#include "ui/history/chronology/history_day_interaction.h"
#include "ui/history/day/views/day_page_test_support.h"
#include "ui/history/day/views/day_page_view.h"
#include "ui/history/day/views/history_card_row_view.h"
#include "ui/history/day/views/history_chronology_rows_view.h"
#include "ui/history/day/views/history_day_detail_overlay_view.h"
#include "ui/history/day/views/history_day_summary_card_view.h"
#include "ui/history/day/views/history_fading_snapshot_view.h"
#include "ui/history/day/views/history_insight_gutter_control.h"
#include "ui/history/day/views/history_insight_gutter_view.h"
#include "ui/history/day/views/history_stream_insight_card_view.h"

namespace orlune {
namespace {

using namespace day_page_test;

struct InteractionRig : DayPageRig {
  InteractionRig() : DayPageRig("2024-03-05") {
    stores.write(writeDayPageStreamDay);
    show(QSize(1394, 938));
  }
  HistoryInsightGutterView& gutter() { return *page->insightGutter(); }
  const HistoryDayPresentation& presentation() { return page->model()->presentation; }
  // Runs the event loop and the stores until `done` holds (animations end
  // within half a second); false when it never does.
  template <typename Done>
  bool waitUntil(Done done) {
    for (int round = 0; round < 300 && !done(); ++round) {
      settle();
      QTest::qWait(10);
    }
    return done();
  }
  bool waitForOverlay(bool open) {
    const bool reached = waitUntil([&] {
      return open ? page->detailOverlay() != nullptr && page->detailOverlay()->card()->isVisible()
                  : page->detailOverlay() == nullptr;
    });
    settle();
    return reached;
  }
};

TEST(DayPageInteractionTest, TheGutterFollowsTheHoveredStretchAndItsInsightCard) {
  InteractionRig rig;
  ASSERT_GE(rig.presentation().stretchDetails.size(), 2u);
  ASSERT_FALSE(rig.presentation().streamInsights.empty());
  EXPECT_EQ(rig.page->sourceSnapshot().stretchIdentities.size(), rig.presentation().stretchDetails.size());
  EXPECT_TRUE(rig.gutter().insightCard()->isHidden()) << "nothing followed yet: the summary alone";
  EXPECT_EQ(rig.gutter().summaryCard()->accessibleName(), QStringLiteral("Selected day summary"));

  const HistoryStretchIdentity writing = rig.presentation().stretchDetails[0].identity;
  const std::string rowId = writing.id();
  rig.page->cardActivation().hoverChanged(rowId);
  ASSERT_FALSE(rig.gutter().insightCard()->isHidden());
  EXPECT_EQ(rig.gutter().insightCard()->stretch(), writing);
  EXPECT_TRUE(rig.gutter().insightCard()->accessibleName().endsWith(QStringLiteral(" stream insight")));

  // The pointer leaves the card for its insight card: ownership stays.
  rig.page->cardActivation().hoverChanged(std::nullopt);
  EXPECT_TRUE(rig.page->interaction().state().pendingDismissal);
  QTest::mouseMove(rig.gutter().insightCard(), QPoint(20, 20));
  QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
  QCoreApplication::sendEvent(rig.gutter().insightCard(), &enter);
  EXPECT_EQ(rig.page->interaction().state().hoveredCompanion, writing);
  EXPECT_FALSE(rig.page->interaction().state().pendingDismissal);
  EXPECT_FALSE(rig.gutter().insightCard()->isHidden());

  // Leaving it lingers, then the dismissal hides the card.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(rig.gutter().insightCard(), &leave);
  ASSERT_TRUE(rig.page->interaction().state().pendingDismissal);
  rig.page->interaction().commitCompanionDismissal(*rig.page->interaction().state().pendingDismissal);
  EXPECT_TRUE(rig.gutter().insightCard()->isHidden());
}

// A gutter card keeps its picture between paints; a new presentation, the
// hover and the dark appearance each show in the next paint, which is then
// a fresh card's.
TEST(DayPageInteractionTest, AGutterCardRepaintsWhatChangedSinceItsLastPaint) {
  InteractionRig rig;
  ASSERT_TRUE(rig.page->model());
  const HistoryDayPresentation day = rig.presentation();
  const auto picture = [](HistoryDaySummaryCardView& card) {
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  };
  const auto fresh = [&](const HistoryDayPresentation& presentation) {
    auto card = std::make_unique<HistoryDaySummaryCardView>(rig.theme);
    card->setPresentation(presentation);
    card->resize(card->sizeHint());
    return picture(*card);
  };
  HistoryDaySummaryCardView card(rig.theme);
  card.resize(card.sizeHint());
  const QImage empty = picture(card);
  EXPECT_EQ(picture(card), empty);
  card.setPresentation(day);
  card.resize(card.sizeHint());
  const QImage shown = picture(card);
  EXPECT_NE(shown, empty);
  EXPECT_EQ(shown, fresh(day));
  const QPointF at(20, 20);
  QEnterEvent enter(at, at, QPointF(card.mapToGlobal(QPoint(20, 20))));
  QCoreApplication::sendEvent(&card, &enter);
  EXPECT_NE(picture(card), shown);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&card, &leave);
  EXPECT_EQ(picture(card), shown);
  rig.theme.setStoredTheme(AppearanceTheme::dark);
  EXPECT_NE(picture(card), shown);
  EXPECT_EQ(picture(card), fresh(day));
  rig.theme.setStoredTheme(AppearanceTheme::light);
}

TEST(DayPageInteractionTest, TheSummaryCardOpensTheDayDetailAndClosingReturnsFocus) {
  InteractionRig rig;
  rig.page->activateWindow();
  const QRect source(rig.gutter().summaryCard()->mapTo(rig.page.get(), QPoint(0, 0)),
                     rig.gutter().summaryCard()->size());
  QTest::mouseClick(rig.gutter().summaryCard(), Qt::LeftButton);
  ASSERT_NE(rig.page->detailOverlay(), nullptr);
  EXPECT_TRUE(rig.page->detailOverlay()->isMorphing()) << "grows from the summary card";
  ASSERT_TRUE(rig.waitForOverlay(true));
  HistoryDayDetailOverlayView& overlay = *rig.page->detailOverlay();
  EXPECT_EQ(overlay.titleLabel()->text(), QStringLiteral("Day details"));
  EXPECT_EQ(overlay.card()->geometry(), QRect(48, 48, 1394 - 96, 938 - 96));
  EXPECT_EQ(rig.page->focusedElement(), HistoryDayFocus::detailClose(HistoryDayDetailIdentity::day()));
  EXPECT_TRUE(rig.gutter().isHidden() || !rig.gutter().isVisible())
      << "the page is hidden from screen readers";

  overlay.closeButton()->click();
  EXPECT_TRUE(rig.page->interaction().state().closingDetail);
  // Near the end of the close the card it came from shows as it was: no
  // shrunken copy of the detail is left painted over it.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return rig.page->detailOverlay() == nullptr || rig.page->detailOverlay()->morphProgress() <= 0.12;
  }));
  if (HistoryDayDetailOverlayView* closing = rig.page->detailOverlay(); closing != nullptr) {
    const QImage during = closing->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage before = closing->backdrop().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = during.devicePixelRatio();
    double difference = 0;
    int pixels = 0;
    for (int y = source.top(); y <= source.bottom(); y += 2) {
      for (int x = source.left(); x <= source.right(); x += 2) {
        const QColor a = before.pixelColor(static_cast<int>(x * before.devicePixelRatio()),
                                           static_cast<int>(y * before.devicePixelRatio()));
        const QColor b = during.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
        difference +=
            std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        ++pixels;
      }
    }
    EXPECT_LT(difference / (3.0 * pixels), 14.0) << "a ghost of the detail lies over the summary card";
  }
  ASSERT_TRUE(rig.waitForOverlay(false));
  EXPECT_FALSE(rig.page->interaction().state().isDetailOpenOrClosing());
  EXPECT_EQ(rig.page->focusedElement(), HistoryDayFocus::day());
  EXPECT_EQ(QApplication::focusWidget(), rig.gutter().summaryCard());
  EXPECT_TRUE(rig.gutter().isVisible());
  // Return on the card focus came back to opens the detail again.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(rig.page->interaction().state().detailAnchor, HistoryDayDetailAnchor::day());
}

// Return on a card moves the keyboard straight into the detail: hiding the
// page under it first sent focus along the chain (to the rail, in the
// window) on its way, and a screen reader followed it there.
TEST(DayPageInteractionTest, OpeningByKeyboardMovesFocusStraightIntoTheDetail) {
  InteractionRig rig;
  rig.page->activateWindow();
  HistoryCardRowView* card = nullptr;
  for (QWidget* row : rig.page->chronologyRows()->rowWidgets()) {
    if (card == nullptr) card = qobject_cast<HistoryCardRowView*>(row);
  }
  ASSERT_NE(card, nullptr);
  card->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), card);
  std::vector<QWidget*> focused;
  const auto watch = QObject::connect(qApp, &QApplication::focusChanged,
                                      [&](QWidget*, QWidget* now) { focused.push_back(now); });
  QTest::keyClick(card, Qt::Key_Return);
  ASSERT_TRUE(rig.waitForOverlay(true));
  QObject::disconnect(watch);
  ASSERT_NE(rig.page->detailOverlay(), nullptr);
  EXPECT_EQ(focused, std::vector<QWidget*>{rig.page->detailOverlay()->closeButton()});
}

// Tab pressed while the detail still grows (its card hidden behind the
// growing picture) goes to the detail's rows as it does once the card
// shows: it found nothing to move to in the hidden card, sent focus out
// to the rest of the window, and the detail then took it back to Close.
TEST(DayPageInteractionTest, TabWhileTheDetailGrowsMovesIntoItsRows) {
  InteractionRig rig;
  rig.page->activateWindow();
  HistoryCardRowView* card = nullptr;
  for (QWidget* row : rig.page->chronologyRows()->rowWidgets()) {
    if (card == nullptr) card = qobject_cast<HistoryCardRowView*>(row);
  }
  ASSERT_NE(card, nullptr);
  card->setFocus(Qt::TabFocusReason);
  QTest::keyClick(card, Qt::Key_Return);
  HistoryDayDetailOverlayView* overlay = rig.page->detailOverlay();
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(overlay->isMorphing());
  std::vector<QWidget*> focused;
  const auto watch = QObject::connect(qApp, &QApplication::focusChanged,
                                      [&](QWidget*, QWidget* now) { focused.push_back(now); });
  for (const bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
    if (!forward) {
      rig.page->requestDetailClose();
      ASSERT_TRUE(rig.waitForOverlay(false));
      card->setFocus(Qt::TabFocusReason);
      QTest::keyClick(card, Qt::Key_Return);
      overlay = rig.page->detailOverlay();
      ASSERT_NE(overlay, nullptr);
      ASSERT_TRUE(overlay->isMorphing());
      focused.clear();
    }
    QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                    forward ? Qt::NoModifier : Qt::ShiftModifier);
    EXPECT_FALSE(overlay->isMorphing()) << "the key ends the growing";
    EXPECT_TRUE(overlay->card()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), overlay->content());
    rig.settle();
    EXPECT_EQ(QApplication::focusWidget(), overlay->content()) << "nothing takes the focus back";
    for (QWidget* widget : focused) {
      EXPECT_TRUE(widget != nullptr && (widget == overlay || overlay->isAncestorOf(widget)))
          << "focus left the detail for " << (widget ? widget->metaObject()->className() : "nothing");
    }
  }
  QObject::disconnect(watch);
  rig.page->requestDetailClose();
  ASSERT_TRUE(rig.waitForOverlay(false));
}

TEST(DayPageInteractionTest, ReturnOpensOnceAndModifiedKeysPassOn) {
  InteractionRig rig;
  HistoryDaySummaryCardView* card = rig.gutter().summaryCard();
  card->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(rig.page->focusedElement(), HistoryDayFocus::day());
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool opens;
  };
  for (const Case& c :
       {Case{Qt::Key_Return, Qt::ShiftModifier, false}, Case{Qt::Key_Return, Qt::ControlModifier, false},
        Case{Qt::Key_Space, Qt::NoModifier, false}, Case{Qt::Key_Return, Qt::NoModifier, true}}) {
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
    QCoreApplication::sendEvent(card, &press);
    EXPECT_EQ(rig.page->interaction().state().detailAnchor.has_value(), c.opens)
        << c.key << " " << c.modifiers;
  }
  const std::uint64_t generation = rig.page->interaction().state().detailGeneration;
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(card, &repeat);
  EXPECT_EQ(rig.page->interaction().state().detailGeneration, generation) << "a held Return opens once";
  rig.page->requestDetailClose();
  ASSERT_TRUE(rig.waitForOverlay(false));
}

TEST(DayPageInteractionTest, ACollapsedGutterHasNoCardsAndAStretchDetailListsItsLog) {
  InteractionRig rig;
  rig.gutter().summaryCard();
  rig.page->gutterControl()->click();
  rig.settle();
  ASSERT_TRUE(rig.waitUntil([&] { return rig.page->isGutterCollapsed() && !rig.page->isGutterResizing(); }));
  EXPECT_TRUE(rig.gutter().isHidden());
  EXPECT_EQ(rig.page->gutterColumn()->width(), 32);

  const HistoryStretchIdentity writing = rig.presentation().stretchDetails[0].identity;
  rig.page->cardActivation().requestOpen(writing.id());
  ASSERT_TRUE(rig.waitForOverlay(true));
  HistoryDayDetailOverlayView& overlay = *rig.page->detailOverlay();
  EXPECT_EQ(overlay.titleLabel()->text(), QStringLiteral("Writing"));
  std::vector<HistoryDetailSection::Kind> kinds;
  for (const auto& section : overlay.content()->content().sections) kinds.push_back(section.kind);
  EXPECT_EQ(kinds,
            (std::vector{HistoryDetailSection::Kind::contributors, HistoryDetailSection::Kind::activityLog}));
  rig.page->requestDetailClose();
  ASSERT_TRUE(rig.waitForOverlay(false));
}

// The insight card fades in and out and the gutter's width springs; with
// reduce motion both change at once. Screen readers and the keyboard see
// the change at once either way.
TEST(DayPageInteractionTest, TheInsightCardFadesAndTheGutterSpringsUnlessReduceMotion) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    InteractionRig rig;
    DesktopAppearance desktop;
    desktop.reduceMotion = reduce;
    rig.theme.setDesktopAppearance(desktop);
    const auto ghosts = [&] { return rig.page->findChildren<HistoryFadingSnapshotView*>().size(); };
    const HistoryStretchIdentity writing = rig.presentation().stretchDetails[0].identity;
    const HistoryStretchIdentity review = rig.presentation().stretchDetails[1].identity;

    rig.page->cardActivation().hoverChanged(writing.id());
    EXPECT_FALSE(rig.gutter().insightCard()->isHidden());
    EXPECT_EQ(rig.gutter().isInsightEntering(), !reduce);
    EXPECT_EQ(rig.gutter().insightCard()->presence() < 1, !reduce);
    ASSERT_TRUE(rig.waitUntil([&] { return !rig.gutter().isInsightEntering(); }));
    EXPECT_EQ(rig.gutter().insightCard()->presence(), 1.0);
    // Hover reports within the same card do not start it again.
    rig.page->cardActivation().hoverChanged(writing.id());
    EXPECT_FALSE(rig.gutter().isInsightEntering());

    // Another stretch: the same card crosses over to it.
    rig.page->cardActivation().hoverChanged(review.id());
    EXPECT_EQ(rig.gutter().insightCard()->stretch(), review);
    EXPECT_EQ(ghosts(), reduce ? 0u : 1u);
    EXPECT_EQ(rig.gutter().isInsightEntering(), !reduce);

    // Leaving: the card is gone at once, its picture fades.
    rig.page->cardActivation().hoverChanged(std::nullopt);
    rig.page->interaction().commitCompanionDismissal(*rig.page->interaction().state().pendingDismissal);
    EXPECT_TRUE(rig.gutter().insightCard()->isHidden());
    EXPECT_EQ(ghosts() > 0, !reduce);
    ASSERT_TRUE(rig.waitUntil([&] { return ghosts() == 0; }));

    // Collapsing: the column passes through the widths between only with motion.
    rig.page->gutterControl()->click();
    std::set<int> widths;
    ASSERT_TRUE(rig.waitUntil([&] {
      widths.insert(rig.page->gutterColumn()->width());
      return rig.page->isGutterCollapsed() && !rig.page->isGutterResizing();
    }));
    EXPECT_TRUE(rig.gutter().isHidden()) << "no card to focus or read while it narrows";
    EXPECT_EQ(rig.page->gutterColumn()->width(), 32);
    const bool between = std::any_of(widths.begin(), widths.end(), [](int w) { return w > 32 && w < 200; });
    EXPECT_EQ(between, !reduce);
    // And back: the cards are there at once.
    rig.page->gutterControl()->click();
    ASSERT_TRUE(rig.waitUntil([&] { return !rig.page->isGutterCollapsed(); }));
    EXPECT_FALSE(rig.gutter().isHidden());
    ASSERT_TRUE(rig.waitUntil([&] { return !rig.page->isGutterResizing(); }));
    EXPECT_EQ(rig.page->gutterColumn()->width(), 200);
  }
}

// Another page taking the window's place ends the insight card at once: no
// picture of it is taken to fade on a page no one sees.
TEST(DayPageInteractionTest, HiddenWhileItsInsightCardShowsThePageLeavesNothingFading) {
  InteractionRig rig;
  const auto ghosts = [&] { return rig.page->findChildren<HistoryFadingSnapshotView*>().size(); };
  rig.page->cardActivation().hoverChanged(rig.presentation().stretchDetails[0].identity.id());
  ASSERT_TRUE(rig.waitUntil([&] { return !rig.gutter().isInsightEntering(); }));
  ASSERT_FALSE(rig.gutter().insightCard()->isHidden());

  rig.page->hide();
  EXPECT_TRUE(rig.gutter().insightCard()->isHidden());
  EXPECT_EQ(ghosts(), 0u);

  // Back on screen, a card that goes still fades.
  rig.page->show();
  rig.settle();
  rig.page->cardActivation().hoverChanged(rig.presentation().stretchDetails[0].identity.id());
  ASSERT_TRUE(rig.waitUntil([&] { return !rig.gutter().isInsightEntering(); }));
  ASSERT_FALSE(rig.gutter().insightCard()->isHidden());
  rig.page->cardActivation().hoverChanged(rig.presentation().stretchDetails[1].identity.id());
  EXPECT_EQ(ghosts(), 1u);
}

TEST(DayPageInteractionTest, Grabs) {
  for (const bool dark : {false, true}) {
    InteractionRig rig;
    rig.theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
    rig.settle();
    const QString appearance = dark ? QStringLiteral("dark") : QStringLiteral("light");
    rig.page->cardActivation().hoverChanged(rig.presentation().stretchDetails[0].identity.id());
    ASSERT_TRUE(rig.waitUntil([&] { return !rig.gutter().isInsightEntering(); }));
    keepDayPageGrab(rig.page->grab().toImage(), QStringLiteral("day-gutter-open-%1").arg(appearance));

    rig.page->cardActivation().hoverChanged(std::nullopt);
    rig.page->cardActivation().requestOpen(rig.presentation().stretchDetails[0].identity.id());
    ASSERT_TRUE(rig.waitForOverlay(true));
    keepDayPageGrab(rig.page->grab().toImage(), QStringLiteral("day-overlay-stretch-%1").arg(appearance));
    rig.page->requestDetailClose();
    ASSERT_TRUE(rig.waitForOverlay(false));

    rig.page->interaction().openDayDetail();
    ASSERT_TRUE(rig.waitForOverlay(true));
    keepDayPageGrab(rig.page->grab().toImage(), QStringLiteral("day-overlay-day-%1").arg(appearance));
    rig.page->requestDetailClose();
    ASSERT_TRUE(rig.waitForOverlay(false));

    rig.page->gutterControl()->click();
    ASSERT_TRUE(
        rig.waitUntil([&] { return rig.page->isGutterCollapsed() && !rig.page->isGutterResizing(); }));
    rig.settle();
    keepDayPageGrab(rig.page->grab().toImage(), QStringLiteral("day-gutter-collapsed-%1").arg(appearance));
  }
}

}  // namespace
}  // namespace orlune
