#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <memory>
#include <vector>

#include "ui/history/chronology/history_detail_overlay_geometry.h"
#include "ui/history/day/views/day_page_test_support.h"
#include "ui/history/day/views/day_page_view.h"
#include "ui/history/day/views/history_card_row_view.h"
#include "ui/history/day/views/history_chronology_rows_view.h"
#include "ui/history/day/views/history_day_detail_overlay_view.h"
#include "ui/history/day/views/history_fading_snapshot_view.h"
#include "ui/history/day/views/history_insight_gutter_view.h"
#include "ui/history/day/views/history_stream_insight_card_view.h"

namespace orlune {
namespace {

using namespace day_page_test;

// Notes the regions a widget is asked to paint.
class DetailPaintNotes final : public QObject {
 public:
  explicit DetailPaintNotes(QWidget& widget) { widget.installEventFilter(this); }
  std::vector<QRegion> regions;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
    return false;
  }
};

QImage detailRgb(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_RGB32); }

struct FramesRig : DayPageRig {
  FramesRig() : DayPageRig("2024-03-05") {
    stores.write(writeDayPageStreamDay);
    show(QSize(1394, 938));
  }
  template <typename Done>
  bool waitUntil(Done done) {
    for (int round = 0; round < 300 && !done(); ++round) {
      settle();
      QTest::qWait(5);
    }
    return done();
  }
  HistoryCardRowView* firstCard() {
    for (QWidget* row : page->chronologyRows()->rowWidgets()) {
      if (auto* card = qobject_cast<HistoryCardRowView*>(row)) return card;
    }
    return nullptr;
  }
  // The overlay as the window shows it.
  QImage shown(HistoryDayDetailOverlayView& overlay) {
    return detailRgb(HistoryDayDetailOverlayView::pictureOf(overlay));
  }
  // The backdrop under the scrim at `scrim` (1 at rest), as the overlay
  // paints it where the card is not.
  QImage dimmed(const HistoryDayDetailOverlayView& overlay, double scrim) {
    QImage image = overlay.backdrop().toImage();
    QPainter painter(&image);
    painter.fillRect(QRectF(QPointF(), overlay.backdrop().deviceIndependentSize()),
                     QColor(0, 0, 0, static_cast<int>(255 * history_detail_overlay::kScrimOpacity * scrim)));
    painter.end();
    return image.convertToFormat(QImage::Format_RGB32);
  }
};

// Where two pictures differ outside `inside`, as a count of pixels.
int differencesOutside(const QImage& a, const QImage& b, const QRect& inside) {
  int count = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
      if (!inside.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) ++count;
    }
  }
  return count;
}

// While the card grows the scrim stays as it is: a frame repaints where the
// card's picture was and now is, not the whole overlay, and the page under
// the opaque overlay is not painted at all. What the window shows stays
// right: around the resting card, the page's picture under the scrim with
// no trace of the growing picture.
TEST(HistoryDayDetailFramesTest, GrowingRepaintsOnlyThePicturesPlacesAndLeavesNoTrace) {
  FramesRig rig;
  rig.page->activateWindow();
  HistoryCardRowView* card = rig.firstCard();
  ASSERT_NE(card, nullptr);
  card->setFocus(Qt::TabFocusReason);
  rig.settle();
  DetailPaintNotes pagePaints(*rig.page);
  QTest::keyClick(card, Qt::Key_Return);
  HistoryDayDetailOverlayView* overlay = rig.page->detailOverlay();
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(overlay->isMorphing());
  DetailPaintNotes overlayPaints(*overlay);
  // The first paint shows the scrim over all of it.
  ASSERT_TRUE(rig.waitUntil([&] { return !overlayPaints.regions.empty(); }));
  overlayPaints.regions.clear();
  pagePaints.regions.clear();
  std::vector<double> progress;
  ASSERT_TRUE(rig.waitUntil([&] {
    if (overlay->isMorphing()) progress.push_back(overlay->morphProgress());
    return overlay->card()->isVisible();
  }));
  EXPECT_TRUE(pagePaints.regions.empty()) << "the page was painted under the overlay";
  ASSERT_FALSE(overlayPaints.regions.empty());
  const QRect whole = overlay->rect();
  int small = 0;
  for (const QRegion& region : overlayPaints.regions) {
    EXPECT_TRUE(whole.contains(region.boundingRect()));
    if (region.boundingRect().width() * region.boundingRect().height() < whole.width() * whole.height() / 2)
      ++small;
  }
  EXPECT_GT(small, 0) << "every frame repainted the whole overlay";

  rig.settle();
  const QImage shown = rig.shown(*overlay);
  EXPECT_EQ(differencesOutside(shown, rig.dimmed(*overlay, 1), overlay->card()->geometry()), 0)
      << "the growing picture left a trace round the card";
  keepDayPageGrab(shown, QStringLiteral("detail-overlay-rest"));
  rig.page->requestDetailClose();
  ASSERT_TRUE(rig.waitUntil([&] { return rig.page->detailOverlay() == nullptr; }));
}

// Closing, the scrim fades over the whole page: far from the card and from
// where it shrinks to, the window lightens from frame to frame.
TEST(HistoryDayDetailFramesTest, ClosingLightensTheScrimEverywhere) {
  FramesRig rig;
  rig.page->activateWindow();
  HistoryCardRowView* card = rig.firstCard();
  ASSERT_NE(card, nullptr);
  card->setFocus(Qt::TabFocusReason);
  QTest::keyClick(card, Qt::Key_Return);
  ASSERT_TRUE(rig.waitUntil([&] {
    return rig.page->detailOverlay() != nullptr && rig.page->detailOverlay()->card()->isVisible();
  }));
  HistoryDayDetailOverlayView* overlay = rig.page->detailOverlay();
  rig.settle();
  // The overlay's bottom right corner, outside the card (48 from the edges).
  const QPoint corner(overlay->width() - 10, overlay->height() - 10);
  ASSERT_FALSE(overlay->card()->geometry().contains(corner));
  const QImage rest = rig.dimmed(*overlay, 1);
  ASSERT_EQ(rig.shown(*overlay).pixel(corner), rest.pixel(corner));
  const QImage open = rig.dimmed(*overlay, 0);
  rig.page->requestDetailClose();
  std::vector<int> lightness;
  ASSERT_TRUE(rig.waitUntil([&] {
    HistoryDayDetailOverlayView* closing = rig.page->detailOverlay();
    if (closing == nullptr) return true;
    if (closing->isMorphing()) {
      const QImage shown = rig.shown(*closing);
      const double progress = closing->morphProgress();
      // At every frame the corner is the page under the scrim of the
      // close's progress.
      EXPECT_EQ(shown.pixel(corner), rig.dimmed(*closing, progress).pixel(corner)) << "at " << progress;
      lightness.push_back(qGray(shown.pixel(corner)));
    }
    return false;
  }));
  ASSERT_GE(lightness.size(), 2u);
  EXPECT_GT(lightness.back(), lightness.front()) << "the scrim did not fade at the corner";
  EXPECT_LE(lightness.back(), qGray(open.pixel(corner)));
}

// The card's picture made in parts, on separate turns, is the picture made
// at once: the parts meet without a gap, an overlap or a shift.
TEST(HistoryDayDetailFramesTest, TheCardsPictureMadeInPartsIsThePictureMadeAtOnce) {
  FramesRig rig;
  HistoryCardRowView* card = rig.firstCard();
  ASSERT_NE(card, nullptr);
  card->setFocus(Qt::TabFocusReason);
  QTest::keyClick(card, Qt::Key_Return);
  ASSERT_TRUE(rig.waitUntil([&] {
    return rig.page->detailOverlay() != nullptr && rig.page->detailOverlay()->card()->isVisible();
  }));
  HistoryDayDetailOverlayView& overlay = *rig.page->detailOverlay();
  rig.settle();
  const QImage whole = overlay.renderCard().toImage();
  const QSize size = overlay.card()->size();
  for (const int parts : {2, 3, 7}) {
    SCOPED_TRACE(parts);
    QPixmap picture(size * overlay.devicePixelRatioF());
    picture.setDevicePixelRatio(overlay.devicePixelRatioF());
    picture.fill(Qt::transparent);
    for (int part = 0; part < parts; ++part) {
      const int top = size.height() * part / parts;
      const int bottom = size.height() * (part + 1) / parts;
      overlay.renderCardPart(picture, QRect(0, top, size.width(), bottom - top));
    }
    EXPECT_EQ(picture.toImage(), whole);
  }
  rig.page->requestDetailClose();
  ASSERT_TRUE(rig.waitUntil([&] { return rig.page->detailOverlay() == nullptr; }));
}

// Opening a detail from a card whose insight shows hides the insights
// column before the keyboard leaves the card: the insight does not fade out
// (and is not pictured for the fade) under the scrim.
TEST(HistoryDayDetailFramesTest, OpeningLeavesNoInsightFadingUnderTheScrim) {
  FramesRig rig;
  rig.page->activateWindow();
  HistoryCardRowView* card = rig.firstCard();
  ASSERT_NE(card, nullptr);
  card->setFocus(Qt::TabFocusReason);
  HistoryStreamInsightCardView* insight = rig.page->insightGutter()->insightCard();
  ASSERT_TRUE(
      rig.waitUntil([&] { return insight->isVisible() && !rig.page->insightGutter()->isInsightEntering(); }));
  QTest::keyClick(card, Qt::Key_Return);
  ASSERT_NE(rig.page->detailOverlay(), nullptr);
  EXPECT_TRUE(rig.page->findChildren<HistoryFadingSnapshotView*>().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), rig.page->detailOverlay()->closeButton());
  rig.page->requestDetailClose();
  ASSERT_TRUE(rig.waitUntil([&] { return rig.page->detailOverlay() == nullptr; }));
}

}  // namespace
}  // namespace orlune
