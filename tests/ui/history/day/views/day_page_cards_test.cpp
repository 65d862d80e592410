#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "base/clock_text.h"
#include "ui/history/chronology/history_card_geometry.h"
#include "ui/history/chronology/history_day_interaction.h"
#include "ui/history/day/views/day_page_test_support.h"
#include "ui/history/day/views/history_activity_thread_timeline_view.h"
#include "ui/history/day/views/history_card_painting.h"
#include "ui/history/day/views/history_card_row_view.h"
#include "ui/history/day/views/history_chronology_rows_view.h"
#include "ui/history/day/views/history_date_strip_view.h"
#include "ui/history/day/views/history_day_detail_overlay_view.h"
#include "ui/history/day/views/history_gutter_card_view.h"
#include "ui/history/day/views/history_insight_gutter_control.h"

namespace orlune {
namespace {

using namespace day_page_test;

constexpr std::int64_t kCardsMarch4 = kDayPageMarch5 - kDayPageDayMs;
constexpr std::int64_t kCardsMinute = 60'000;

std::int64_t cardsAt(int hour, int minute) { return kCardsMarch4 + hour * 3'600'000 + minute * kCardsMinute; }

void insertCardsStreamBlock(Connection& c, std::int64_t start, std::int64_t end, std::int64_t thing,
                            const std::string& app) {
  c.runWith(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, thing_id, "
      "work_type) VALUES (?, ?, ?, ?, 'Development', 'app', '2024-03-04', ?, 'Coding')",
      start, end, app, "org.example." + app, thing);
}

// Two streams: Launch from 9:00 to 11:00, Research 10:00–10:30 inside it
// (in `researchApp`).
void writeTwoCardStreamsWith(Connection& c, const std::string& researchApp) {
  for (std::int64_t thing : {1, 2}) {
    c.runWith(
        "INSERT INTO things (id, identity_key, label, kind, anchors) VALUES (?, ?, 'Thing', 'doc', '[]')",
        thing, "doc:t" + std::to_string(thing));
  }
  c.run(
      "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES "
      "(7, 'a:7', 'Launch', 0, 0), (8, 'a:8', 'Research', 0, 0)");
  c.run(
      "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES "
      "(7, 1, 'anchor', 0), (8, 2, 'anchor', 0)");
  insertCardsStreamBlock(c, cardsAt(9, 0), cardsAt(10, 0), 1, "Editor");
  insertCardsStreamBlock(c, cardsAt(10, 0), cardsAt(10, 30), 2, researchApp);
  insertCardsStreamBlock(c, cardsAt(10, 30), cardsAt(11, 0), 1, "Terminal");
}

void writeTwoCardStreams(Connection& c) { writeTwoCardStreamsWith(c, "Firefox"); }

// What a person reads in the tooltip on screen: Qt shows it as rich text
// when it guesses so.
QString shownToolTipText() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* tip = qobject_cast<QLabel*>(widget);
    if (tip == nullptr || !tip->isVisible() || tip->objectName() != QLatin1String("qtooltip_label")) continue;
    const bool rich = tip->textFormat() == Qt::RichText ||
                      (tip->textFormat() == Qt::AutoText && Qt::mightBeRichText(tip->text()));
    if (!rich) return tip->text();
    QTextDocument document;
    document.setHtml(tip->text());
    return document.toPlainText();
  }
  return {};
}

TEST(DayPageCardsTest, TheDayPageShowsItsStretchesAsCardsFromTheStore) {
  for (const bool dark : {false, true}) {
    for (const int width : {1394, 400}) {
      DayPageRig rig("2024-03-04");
      rig.theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
      rig.stores.write(writeTwoCardStreams);
      rig.show(QSize(width, 938));
      ASSERT_TRUE(rig.page->model());
      const auto& rows = rig.page->rows();
      std::vector<std::string> ids;
      for (const auto& row : rows) ids.push_back(row.id());
      const std::string launch = "7:" + std::to_string(cardsAt(9, 0));
      EXPECT_EQ(ids, (std::vector<std::string>{launch + ":head", "8:" + std::to_string(cardsAt(10, 0)),
                                               launch + ":tail"}));
      HistoryChronologyRowsView* view = rig.page->chronologyRows();
      ASSERT_TRUE(view->isVisible());
      EXPECT_EQ(view->rowWidgets().size(), rows.size());
      // The rows stand between the start card and the end card.
      ASSERT_FALSE(rig.page->timeline()->entryWidgets().empty());
      EXPECT_GT(view->geometry().top(), rig.page->timeline()->entryWidgets().front()->geometry().bottom());
      EXPECT_LT(view->geometry().bottom(), rig.page->timeline()->entryWidgets().back()->geometry().top());

      keepDayPageGrab(rig.page->grab().toImage(),
                      QStringLiteral("day-page-cards-%1-%2").arg(width).arg(dark ? "dark" : "light"));
      if (width == 1394 && !dark) {
        auto* card = qobject_cast<HistoryCardRowView*>(view->rowWidgets()[1]);
        ASSERT_NE(card, nullptr);
        QTest::mouseClick(card, Qt::LeftButton, {}, card->cardRect().center().toPoint());
        // The click opens the card's stretch in the page's own interaction.
        const auto& anchor = rig.page->interaction().state().detailAnchor;
        ASSERT_TRUE(anchor);
        EXPECT_EQ(*anchor, HistoryDayDetailAnchor::stretchCard(card->row().identity()));
        EXPECT_NE(rig.page->detailOverlay(), nullptr);
        rig.page->requestDetailClose();
      }
    }
  }
}

// The cards' clock texts are in the zone the shown day was last built in:
// painting reads no zone of its own, and a build in a new zone tells the
// cards' times in it even where their rows stay the same.
TEST(DayPageCardsTest, CardTimesFollowTheZoneOfTheLastBuildAndPaintingAsksForNone) {
  DayPageRig rig("2024-03-04");
  std::string zone = "UTC";
  int asked = 0;
  DayPageEnvironment environment = rig.environment();
  environment.calendar = [&zone, &asked] {
    ++asked;
    return *Calendar::inZone(zone);
  };
  rig.page = std::make_unique<DayPageView>("2024-03-04", environment);
  rig.stores.write(writeTwoCardStreams);
  rig.show(QSize(1394, 938));
  ASSERT_TRUE(rig.page->model());
  const auto research = [&rig] {
    return qobject_cast<HistoryCardRowView*>(rig.page->chronologyRows()->rowWidgets().at(1));
  };
  ASSERT_NE(research(), nullptr);
  const auto start = [](const char* in) {
    return QString::fromStdString(clockTimeText(cardsAt(10, 0), *Calendar::inZone(in)));
  };
  EXPECT_TRUE(research()->accessibleDescription().contains(start("UTC")));

  const int built = asked;
  for (QWidget* card : rig.page->chronologyRows()->rowWidgets()) (void)card->grab();
  EXPECT_EQ(asked, built);

  // A block on another day reads the day again: the same rows, a new zone.
  zone = "Europe/Berlin";
  rig.stores.write([](Connection& c) {
    insertDayPageBlock(c, kCardsMarch4 - 2 * kDayPageDayMs, kCardsMarch4 - 2 * kDayPageDayMs + 300'000,
                       "2024-03-02");
  });
  rig.settle();
  ASSERT_GT(asked, built);
  ASSERT_NE(research(), nullptr);
  EXPECT_TRUE(research()->accessibleDescription().contains(start("Europe/Berlin")))
      << research()->accessibleDescription().toStdString();
  EXPECT_FALSE(research()->accessibleDescription().contains(start("UTC")));
}

// Launch's stem runs down the right lane past the Research card to Launch's
// tail. From the narrowest window (970 less the 200-pixel rail: the
// chronology is 530 wide and its lanes are gone) through the widths whose
// lane is narrower than the stem, up to the default window, the Research
// card's right rim and the band inside it that the stem's body would cover
// read like their mirror at its left (where no stem runs), and the stem
// still shows in the gap below the card.
TEST(DayPageCardsTest, TheStemPastACardLeavesTheCardsWholeOutlineInView) {
  for (const bool dark : {false, true}) {
    for (const int width : {770, 774, 778, 779, 1194}) {
      SCOPED_TRACE(::testing::Message() << (dark ? "dark " : "light ") << width);
      DayPageRig rig("2024-03-04");
      rig.theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
      rig.stores.write(writeTwoCardStreams);
      rig.show(QSize(width, 938));
      HistoryChronologyRowsView* view = rig.page->chronologyRows();
      ASSERT_EQ(view->rowWidgets().size(), 3u);
      auto* card = qobject_cast<HistoryCardRowView*>(view->rowWidgets()[1]);
      ASSERT_NE(card, nullptr);
      ASSERT_EQ(card->row().role, HistoryCardRole::whole);
      ASSERT_EQ(card->row().rightInsetSteps, 1);
      ASSERT_EQ(card->row().leftInsetSteps, 0);
      if (width == 770) {
        EXPECT_EQ(view->wrapScale(), 0);
      }

      const QImage image = rig.page->grab().toImage().convertToFormat(QImage::Format_RGB32);
      keepDayPageGrab(
          image, QStringLiteral("day-page-stem-past-card-%1-%2").arg(width).arg(dark ? "dark" : "light"));
      const double ratio = image.devicePixelRatio();
      const QRectF frame = card->cardRect().translated(card->mapTo(rig.page.get(), QPoint()));
      const QPainterPath outline = historyCardOutline(frame, history_card_geometry::Corners{});
      auto pixel = [&](double x, double y) {
        return image.pixel(static_cast<int>(std::floor(x * ratio)), static_cast<int>(std::floor(y * ratio)));
      };
      auto difference = [](QRgb a, QRgb b) {
        return std::max(
            {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      };
      // The pixels the card covers whole within the stem's reach of its
      // right edge, its rim among them, against their mirror at the left
      // edge: through the glass a stem under the card shows at most
      // faintly, where one drawn over the card differs by 13 and more.
      // (At the rounded corners what lies behind the card shows in the
      // edge's partly covered pixels, so those are left out.)
      int worst = 0;
      QPointF worstAt;
      for (double y = frame.top() + 0.5; y < frame.bottom(); y += 1) {
        for (double inset = 0.5; inset < history_card_geometry::kStemBodyReach; inset += 1) {
          const QPointF right(frame.right() - inset, y);
          if (!outline.contains(QRectF(right - QPointF(0.45, 0.45), QSizeF(0.9, 0.9)))) continue;
          const int d = difference(pixel(right.x(), y), pixel(frame.left() + inset, y));
          if (d > worst) {
            worst = d;
            worstAt = right;
          }
        }
      }
      EXPECT_LE(worst, 10) << "at " << worstAt.x() << ", " << worstAt.y();
      // In the gap below the card the stem's body stands out from the page
      // beside it.
      const double gapY = frame.bottom() + history_card_geometry::kRowGap / 2;
      const double stemX = view->mapTo(rig.page.get(), QPoint(view->width(), 0)).x() - 4.5;
      EXPECT_GT(difference(pixel(stemX, gapY), pixel(stemX - 14, gapY)), 4);
    }
  }
}

// The focused-time icons of a card name their app on hover and for
// assistive technologies; the page's controls show the pointing hand.
TEST(DayPageCardsTest, FocusedTimeIconsNameTheirAppAndControlsPoint) {
  DayPageRig rig("2024-03-04");
  rig.stores.write(writeTwoCardStreams);
  rig.show(QSize(1394, 938));
  ASSERT_TRUE(rig.page->model());
  HistoryChronologyRowsView* view = rig.page->chronologyRows();
  ASSERT_GE(view->rowWidgets().size(), 2u);
  auto* card = qobject_cast<HistoryCardRowView*>(view->rowWidgets()[1]);
  ASSERT_NE(card, nullptr);
  std::optional<HistoryContribution> found;
  for (int y = 0; y < card->height() && !found; y += 2) {
    for (int x = 0; x < card->width() && !found; x += 2) found = card->contributionAt(QPoint(x, y));
  }
  ASSERT_TRUE(found) << "no focused-time icon on the card";
  EXPECT_EQ(found->name, "Firefox");
  EXPECT_EQ(historyContributorAccessibleName(*found), QStringLiteral("Firefox contributor"));
  EXPECT_FALSE(card->contributionAt(QPoint(1, 1)));

  auto* strip = rig.page->findChild<HistoryDateStripView*>();
  ASSERT_NE(strip, nullptr);
  for (const HistoryDateCellButton* cell : strip->cells()) {
    if (cell->isEnabled()) {
      EXPECT_EQ(cell->cursor().shape(), Qt::PointingHandCursor);
    }
  }
  for (const QWidget* step :
       {static_cast<QWidget*>(strip->previousButton()), static_cast<QWidget*>(strip->nextButton())}) {
    if (step->isEnabled()) {
      EXPECT_EQ(step->cursor().shape(), Qt::PointingHandCursor);
    }
  }
  for (const QAbstractButton* control : rig.page->findChildren<HistoryInsightGutterControl*>()) {
    EXPECT_EQ(control->cursor().shape(), Qt::PointingHandCursor);
  }
  for (const QAbstractButton* gutterCard : rig.page->findChildren<HistoryGutterCardView*>()) {
    EXPECT_EQ(gutterCard->cursor().shape(), Qt::PointingHandCursor);
  }
}

// Resting the pointer on a focused-time icon shows its app's name exactly
// as recorded, whatever characters it holds; off the icons nothing shows.
TEST(DayPageCardsTest, AFocusedTimeIconsTooltipShowsItsAppsNameAsWritten) {
  for (const std::string app : {"Firefox", "R&D Notes", "<b>Mail</b> & Co", "Tom &amp; Jerry"}) {
    SCOPED_TRACE(app);
    DayPageRig rig("2024-03-04");
    rig.stores.write([&app](Connection& c) { writeTwoCardStreamsWith(c, app); });
    rig.show(QSize(1394, 938));
    ASSERT_TRUE(rig.page->model());
    auto* card = qobject_cast<HistoryCardRowView*>(rig.page->chronologyRows()->rowWidgets().at(1));
    ASSERT_NE(card, nullptr);
    std::optional<QPoint> icon;
    for (int y = 0; y < card->height() && !icon; y += 2) {
      for (int x = 0; x < card->width() && !icon; x += 2) {
        if (card->contributionAt(QPoint(x, y))) icon = QPoint(x, y);
      }
    }
    ASSERT_TRUE(icon) << "no focused-time icon on the card";
    const auto hover = [card](QPoint at) {
      QHelpEvent help(QEvent::ToolTip, at, card->mapToGlobal(at));
      QApplication::sendEvent(card, &help);
      QApplication::processEvents();
    };
    hover(*icon);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(shownToolTipText().toStdString(), app);
    hover(QPoint(1, 1));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
  }
}

// For screen readers each focused-time icon is a child of its card's
// button, named "<name> contributor" and standing over its icon, so a
// reader pointing there finds it; a tail shows no icons and has none.
TEST(DayPageCardsTest, FocusedTimeIconsAreTheirCardsNamedChildren) {
  DayPageRig rig("2024-03-04");
  rig.stores.write(writeTwoCardStreams);
  rig.show(QSize(1394, 938));
  ASSERT_TRUE(rig.page->model());
  const auto& rows = rig.page->chronologyRows()->rowWidgets();
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<std::vector<QString>> expected = {
      {QStringLiteral("Editor contributor"), QStringLiteral("Terminal contributor")},
      {QStringLiteral("Firefox contributor")},
      {}};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    auto* card = qobject_cast<HistoryCardRowView*>(rows[r]);
    ASSERT_NE(card, nullptr) << r;
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    std::vector<QString> named;
    for (int i = 0; i < button->childCount(); ++i) {
      QAccessibleInterface* child = button->child(i);
      ASSERT_NE(child, nullptr) << r << ", child " << i;
      if (child->role() != QAccessible::Graphic) continue;
      named.push_back(child->text(QAccessible::Name));
      EXPECT_EQ(child->parent(), button);
      EXPECT_EQ(button->indexOfChild(child), i);
      EXPECT_EQ(button->child(i), child) << "the same element when asked again";
      // The element stands over the icon of that app.
      const QPoint centre = child->rect().center();
      EXPECT_EQ(button->childAt(centre.x(), centre.y()), child);
      const auto under = card->contributionAt(card->mapFromGlobal(centre));
      ASSERT_TRUE(under) << child->text(QAccessible::Name).toStdString();
      EXPECT_EQ(QString::fromStdString(under->name) + QStringLiteral(" contributor"),
                child->text(QAccessible::Name));
      EXPECT_FALSE(child->state().invisible);
    }
    EXPECT_EQ(named, expected[r]) << "card " << r;
  }
}

// Each card of a split day (a head, a whole card inside it, the tail) opens
// its own detail grown out of that card, and closing the detail gives the
// card the keyboard back.
TEST(DayPageCardsTest, EachCardOpensItsDetailFromItselfAndTakesFocusBack) {
  for (const bool dark : {false, true}) {
    DayPageRig rig("2024-03-04");
    rig.theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
    rig.stores.write(writeTwoCardStreams);
    rig.show(QSize(1394, 938));
    rig.page->activateWindow();
    const auto waitForOverlay = [&rig](bool open) {
      const bool reached = QTest::qWaitFor([&] {
        rig.settle();
        return open ? rig.page->detailOverlay() != nullptr && rig.page->detailOverlay()->card()->isVisible()
                    : rig.page->detailOverlay() == nullptr;
      });
      rig.settle();
      return reached;
    };
    const std::vector<QWidget*> widgets = rig.page->chronologyRows()->rowWidgets();
    ASSERT_EQ(widgets.size(), 3u);
    for (QWidget* widget : widgets) {
      auto* card = qobject_cast<HistoryCardRowView*>(widget);
      ASSERT_NE(card, nullptr);
      SCOPED_TRACE(card->rowId());
      const bool tail = card->row().role == HistoryCardRole::tail;
      const HistoryDayDetailAnchor anchor = tail
                                                ? HistoryDayDetailAnchor::stretchTail(card->row().identity())
                                                : HistoryDayDetailAnchor::stretchCard(card->row().identity());
      EXPECT_EQ(rig.page->chronologyCard(anchor), card);
      const QRectF frame = card->cardRect().translated(QPointF(card->mapTo(rig.page.get(), QPoint(0, 0))));

      QTest::mouseClick(card, Qt::LeftButton, {}, card->cardRect().center().toPoint());
      EXPECT_EQ(rig.page->interaction().state().detailAnchor, anchor);
      ASSERT_NE(rig.page->detailOverlay(), nullptr);
      EXPECT_EQ(rig.page->detailOverlay()->sourceFrame(), std::optional<QRectF>(frame));
      ASSERT_TRUE(waitForOverlay(true));
      if (card == widgets[1]) {
        keepDayPageGrab(rig.page->grab().toImage(),
                        QStringLiteral("day-page-card-detail-%1").arg(dark ? "dark" : "light"));
      }

      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      EXPECT_EQ(rig.page->detailOverlay()->sourceFrame(), std::optional<QRectF>(frame)) << "shrinks into it";
      ASSERT_TRUE(waitForOverlay(false));
      EXPECT_EQ(QApplication::focusWidget(), card);
      EXPECT_EQ(rig.page->focusedElement(), tail ? HistoryDayFocus::tail(card->row().identity())
                                                 : HistoryDayFocus::source(card->row().identity()));
    }
  }
}

}  // namespace
}  // namespace orlune
