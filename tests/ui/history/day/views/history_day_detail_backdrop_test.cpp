#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <memory>

#include "day_page_test_support.h"
#include "ui/history/day/views/history_day_detail_overlay_view.h"

namespace orlune {
namespace {

// A page that paints a pattern no two places of it share: a picture taken
// from the wrong place of the window, or at the wrong scale, differs.
class PatternPage final : public QWidget {
 public:
  using QWidget::QWidget;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter painter(this);
    for (int y = 0; y < height(); y += 10) {
      for (int x = 0; x < width(); x += 10) {
        painter.fillRect(x, y, 10, 10, QColor((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
      }
    }
  }
};

QImage rgb(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_RGB32); }

struct BackdropRig {
  QApplication& app = day_page_test::dayPageTestApp();
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  PatternPage* page = nullptr;

  BackdropRig() {
    // The page stands inside its window, away from its top left corner.
    auto* row = new QHBoxLayout(window.get());
    row->setContentsMargins(37, 23, 11, 5);
    row->addSpacing(50);
    page = new PatternPage(window.get());
    row->addWidget(page, 1);
    window->resize(420, 300);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->paints > 0; }, 10'000));
  }
};

TEST(HistoryDayDetailBackdropTest, ThePictureIsThePageAsItsWindowShowsIt) {
  BackdropRig rig;
  const int paints = rig.page->paints;
  const QPixmap picture = HistoryDayDetailOverlayView::pictureOf(*rig.page);
  EXPECT_EQ(rig.page->paints, paints) << "the window's pixels are copied, the page is not painted again";
  EXPECT_EQ(picture.deviceIndependentSize().toSize(), rig.page->size());
  EXPECT_EQ(rgb(picture), rgb(rig.page->grab()));
}

TEST(HistoryDayDetailBackdropTest, APageChangedSinceTheWindowLastPaintedShowsTheChange) {
  BackdropRig rig;
  // The pattern moves; the window has not painted it yet.
  rig.page->move(rig.page->pos() + QPoint(10, 0));
  rig.page->resize(rig.page->width() - 20, rig.page->height());
  rig.page->update();
  EXPECT_EQ(rgb(HistoryDayDetailOverlayView::pictureOf(*rig.page)), rgb(rig.page->grab()));
}

TEST(HistoryDayDetailBackdropTest, AHiddenPageIsRendered) {
  BackdropRig rig;
  rig.window->hide();
  const QPixmap picture = HistoryDayDetailOverlayView::pictureOf(*rig.page);
  EXPECT_EQ(picture.deviceIndependentSize().toSize(), rig.page->size());
  EXPECT_EQ(rgb(picture), rgb(rig.page->grab()));
}

}  // namespace
}  // namespace orlune
