#include "ui/plan/views/craft_raster_bands.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ui/components/views/qt_paths.h"

namespace orlune {
namespace {

// The largest difference of any channel of any pixel.
int bandsLargestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      largest = std::max(
          {largest, std::abs(qRed(left[x]) - qRed(right[x])), std::abs(qGreen(left[x]) - qGreen(right[x])),
           std::abs(qBlue(left[x]) - qBlue(right[x])), std::abs(qAlpha(left[x]) - qAlpha(right[x]))});
    }
  }
  return largest;
}

QImage bandsPicture(double scale, const std::function<void(QPainter&)>& paint) {
  QImage image(static_cast<int>(120 * scale), static_cast<int>(260 * scale),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(QColor(250, 250, 250));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  paint(painter);
  return image;
}

struct BandsCase {
  double scale;
  QRectF frame;
  double radius;
};

// Frames at fractional positions, short (split at the middle) and tall
// (corners and a banded middle), at whole and fractional pixel ratios.
const BandsCase kBandsCases[] = {
    {1, {3.4, 7.3, 80.6, 20.2}, 6},    {1, {3.4, 7.3, 80.6, 41.7}, 6},       {1, {10.7, 2.5, 60.2, 230.9}, 6},
    {1, {0.5, 0.5, 110, 250}, 10},     {2, {3.4, 7.3, 80.6, 41.7}, 6},       {2, {10.7, 2.5, 60.2, 230.9}, 6},
    {1.5, {3.4, 7.3, 80.6, 141.7}, 6}, {1.5, {10.25, 2.75, 20.5, 200.5}, 6},
};

// Narrow and short shapes whose facing sides come close.
const BandsCase kNarrowCases[] = {
    {1, {10.6, 3.2, 4.3, 120.4}, 4},   {1, {10.6, 3.2, 7.8, 120.4}, 4}, {1, {10.6, 3.2, 90.1, 5.7}, 4},
    {1.5, {10.6, 3.2, 6.2, 120.4}, 4}, {2, {10.6, 3.2, 5.1, 120.4}, 4}, {2, {10.6, 3.2, 9.4, 120.4}, 4},
};

TEST(CraftRasterBandsTest, BandedShapesPaintTheirWholeShapesPixels) {
  const QColor fill(40, 120, 200, 60);
  for (const BandsCase& c : kBandsCases) {
    SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.frame.top()) + " " +
                 std::to_string(c.frame.height()));
    const QRectF frame = c.frame;
    auto whole = [&](QPainter& painter) {
      painter.setClipRect(frame);
      painter.fillPath(continuousRoundedRectPath(frame, c.radius), fill);
    };
    auto banded = [&](QPainter& painter) {
      painter.setClipRect(frame);
      craftPaintRoundedInBands(
          painter, frame, c.radius, frame,
          [&](const QRectF& shape, const OutlineCut& cut) {
            painter.fillPath(continuousRoundedRectPath(shape, c.radius, cut), fill);
          },
          [&](const QRectF& rows) { craftFillRectInBands(painter, rows, fill); });
    };
    EXPECT_LE(bandsLargestDifference(bandsPicture(c.scale, whole), bandsPicture(c.scale, banded)), 6);

    // Without a clip of its own, and the painter's clip kept afterwards.
    auto wholeUnclipped = [&](QPainter& painter) {
      painter.fillPath(continuousRoundedRectPath(frame, c.radius), fill);
      painter.fillRect(QRectF(0, 0, 120, 4), Qt::black);
    };
    auto bandedUnclipped = [&](QPainter& painter) {
      craftPaintRoundedInBands(
          painter, frame, c.radius, std::nullopt,
          [&](const QRectF& shape, const OutlineCut& cut) {
            painter.fillPath(continuousRoundedRectPath(shape, c.radius, cut), fill);
          },
          [&](const QRectF& rows) { craftFillRectInBands(painter, rows, fill); });
      painter.fillRect(QRectF(0, 0, 120, 4), Qt::black);
    };
    EXPECT_LE(
        bandsLargestDifference(bandsPicture(c.scale, wholeUnclipped), bandsPicture(c.scale, bandedUnclipped)),
        6);

    // An outline inside the edge: the curved rows stroked, the straight
    // sides as strips of the pen's width.
    const double w = 1.25;
    const QPen pen(QColor(200, 60, 30), w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const QRectF inside = frame.adjusted(w / 2, w / 2, -w / 2, -w / 2);
    auto stroked = [&](QPainter& painter) {
      painter.setClipRect(frame);
      painter.setPen(pen);
      painter.drawPath(continuousRoundedRectPath(inside, c.radius - w / 2));
    };
    auto strips = [&](QPainter& painter) {
      painter.setClipRect(frame);
      painter.setPen(pen);
      craftPaintRoundedInBands(
          painter, frame, c.radius, frame,
          [&](const QRectF& shape, const OutlineCut& cut) {
            painter.drawPath(continuousRoundedRectPath(shape.adjusted(w / 2, w / 2, -w / 2, -w / 2),
                                                       c.radius - w / 2, cut));
          },
          [&](const QRectF& rows) {
            craftFillRectInBands(painter, QRectF(rows.left(), rows.top(), w, rows.height()), pen.color(), 2);
            craftFillRectInBands(painter, QRectF(rows.right() - w, rows.top(), w, rows.height()), pen.color(),
                                 2);
          });
    };
    EXPECT_LE(bandsLargestDifference(bandsPicture(c.scale, stroked), bandsPicture(c.scale, strips)), 6);
  }
}

// The corners' rows painted from outlines cut short of the rows they
// leave out, filled or stroked, with the band's clip or the painter's own,
// paint the pixels of the uncut short copies exactly.
TEST(CraftRasterBandsTest, CutCornersPaintTheUncutCornersPixels) {
  std::vector<BandsCase> cases(std::begin(kBandsCases), std::end(kBandsCases));
  cases.insert(cases.end(), std::begin(kNarrowCases), std::end(kNarrowCases));
  const QColor fill(40, 120, 200, 60);
  for (const BandsCase& c : cases) {
    for (const double w : {0.0, 0.5, 1.0, 1.25}) {
      for (const bool clipped : {true, false}) {
        SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.frame.top()) + " " +
                     std::to_string(c.frame.height()) + " " + std::to_string(w) +
                     (clipped ? " clipped" : ""));
        const QPen pen(QColor(200, 60, 30, 220), w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        auto paint = [&](bool cutting) {
          return bandsPicture(c.scale, [&](QPainter& painter) {
            painter.fillRect(QRectF(0, 40, 120, 30), QColor(90, 20, 160, 120));
            if (clipped) painter.setClipRect(c.frame);
            craftPaintRoundedInBands(
                painter, c.frame, c.radius, clipped ? std::optional<QRectF>(c.frame) : std::nullopt,
                [&](const QRectF& shape, const OutlineCut& cut) {
                  const OutlineCut used = cutting ? cut : OutlineCut{};
                  if (w == 0) {
                    painter.fillPath(continuousRoundedRectPath(shape, c.radius, used), fill);
                    return;
                  }
                  painter.setPen(pen);
                  painter.drawPath(continuousRoundedRectPath(shape.adjusted(w / 2, w / 2, -w / 2, -w / 2),
                                                             c.radius - w / 2, used));
                },
                [&](const QRectF&) {});
          });
        };
        EXPECT_EQ(bandsLargestDifference(paint(false), paint(true)), 0);
      }
    }
  }
}

// A leading strip's corners: the shape cut away right of the strip, and
// to the rows, paints the strip's pixels of the whole shape exactly.
TEST(CraftRasterBandsTest, AStripOfAShapeCutPastItPaintsTheWholeShapesPixels) {
  const QColor bar(200, 90, 20, 230);
  for (const BandsCase& c : kBandsCases) {
    SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.frame.top()) + " " +
                 std::to_string(c.frame.height()));
    const double width = std::min(c.frame.width(), 3 + 4 * c.radius);
    const QRectF strip(c.frame.left(), c.frame.top(), 3, c.frame.height());
    auto paint = [&](bool cutting) {
      return bandsPicture(c.scale, [&](QPainter& painter) {
        painter.fillRect(QRectF(0, 40, 120, 30), QColor(90, 20, 160, 120));
        painter.setClipRect(strip);
        craftPaintRoundedInBands(
            painter, c.frame, c.radius, strip,
            [&](const QRectF& shape, const OutlineCut& cut) {
              OutlineCut used = cut;
              used.right = shape.left() + std::max(3 + 2.0, kContinuousCornerReach * c.radius);
              painter.fillPath(
                  continuousRoundedRectPath(QRectF(shape.left(), shape.top(), width, shape.height()),
                                            c.radius, cutting ? used : OutlineCut{}),
                  bar);
            },
            [&](const QRectF&) {});
      });
    };
    EXPECT_EQ(bandsLargestDifference(paint(false), paint(true)), 0);
  }
}

TEST(CraftRasterBandsTest, DashedOutlinesFilledInGroupsPaintTheWholeStrokesPixels) {
  std::vector<BandsCase> cases(std::begin(kBandsCases), std::end(kBandsCases));
  cases.insert(cases.end(), std::begin(kNarrowCases), std::end(kNarrowCases));
  for (const BandsCase& c : cases) {
    for (const double w : {1.0, 1.25}) {
      SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.frame.top()) + " " +
                   std::to_string(c.frame.height()) + " " + std::to_string(w));
      QPen pen(QColor(200, 60, 30), w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
      pen.setMiterLimit(10);
      pen.setDashPattern({4 / w, 3 / w});
      const QPainterPath outline =
          continuousRoundedRectPath(c.frame.adjusted(w / 2, w / 2, -w / 2, -w / 2), c.radius - w / 2);
      auto whole = [&](QPainter& painter) {
        painter.setClipRect(c.frame);
        painter.strokePath(outline, pen);
      };
      auto grouped = [&](QPainter& painter) {
        painter.setClipRect(c.frame);
        craftStrokeDashedInGroups(painter, outline, pen);
      };
      EXPECT_EQ(bandsLargestDifference(bandsPicture(c.scale, whole), bandsPicture(c.scale, grouped)), 0);

      // Painted off the device rows (a painter moved by a fraction of a
      // pixel), the dashes' fills and their bands follow.
      auto shifted = [&](auto paint) {
        return [&, paint](QPainter& painter) {
          painter.translate(0.3, 0.37);
          paint(painter);
        };
      };
      EXPECT_EQ(bandsLargestDifference(bandsPicture(c.scale, shifted(whole)),
                                       bandsPicture(c.scale, shifted(grouped))),
                0);

      // Dashes kept from a stroke in another colour paint the same.
      CraftDashedOutline kept;
      QPen other(pen);
      other.setColor(QColor(20, 160, 90, 200));
      bandsPicture(c.scale,
                   [&](QPainter& painter) { craftStrokeDashedInGroups(painter, outline, other, kept); });
      auto reused = [&](QPainter& painter) {
        painter.setClipRect(c.frame);
        craftStrokeDashedInGroups(painter, outline, pen, kept);
      };
      EXPECT_EQ(bandsLargestDifference(bandsPicture(c.scale, whole), bandsPicture(c.scale, reused)), 0);
    }
  }
}

TEST(CraftRasterBandsTest, BandedRectanglesLeaveNoSeams) {
  const QColor wash(0, 0, 255, 40);
  for (const double scale : {1.0, 1.5, 2.0}) {
    for (const QRectF& rect :
         {QRectF(0, 0, 0.5, 255), QRectF(2.3, 1.6, 90.4, 250.1), QRectF(5, 5, 100, 10)}) {
      SCOPED_TRACE(std::to_string(scale) + " " + std::to_string(rect.height()));
      const QImage whole = bandsPicture(scale, [&](QPainter& painter) { painter.fillRect(rect, wash); });
      const QImage banded =
          bandsPicture(scale, [&](QPainter& painter) { craftFillRectInBands(painter, rect, wash); });
      EXPECT_LE(bandsLargestDifference(whole, banded), 2);
    }
  }
}

}  // namespace
}  // namespace orlune
