#pragma once

// Where a widget's keyboard focus ring lies against its text, read from two
// pictures of the widget: one without focus and one with it. Header only
// (Qt's image types), for the widget tests of any control that paints its
// own ring.

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>

#include "testing/contrast_check.h"

namespace orlune::testing {

struct FocusRingPixels {
  QRect ring;            // around the pixels the focus changed
  QRect text;            // around the pixels of the plain picture unlike its corner
  int ringNearText = 0;  // changed pixels within the gap beside, above and below the text
};

// `plain` and `focused` are pictures of one widget at one size; the plain
// picture's top-left pixel is its background. `gap` is the room the ring
// leaves beside, above and below the text (a rounded ring may come nearer
// at the corners).
inline FocusRingPixels focusRingPixels(const QImage& plain, const QImage& focused, int gap) {
  FocusRingPixels out;
  const QRgb background = plain.pixel(0, 0);
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      if (plain.pixel(x, y) != background) out.text |= QRect(x, y, 1, 1);
      if (focused.pixel(x, y) != plain.pixel(x, y)) out.ring |= QRect(x, y, 1, 1);
    }
  }
  const QRect sides = out.text.adjusted(-gap, 0, gap, 0);
  const QRect ends = out.text.adjusted(0, -gap, 0, gap);
  const QRect clear = sides | ends;
  for (int y = clear.top(); y <= clear.bottom(); ++y) {
    for (int x = clear.left(); x <= clear.right(); ++x) {
      const bool near = sides.contains(x, y) || ends.contains(x, y);
      if (near && plain.rect().contains(x, y) && focused.pixel(x, y) != plain.pixel(x, y)) ++out.ringNearText;
    }
  }
  return out;
}

// Whether the ring goes round the whole text and keeps the gap clear.
inline bool focusRingEnclosesText(const FocusRingPixels& pixels) {
  return !pixels.text.isEmpty() && pixels.ringNearText == 0 && pixels.ring.contains(pixels.text, true);
}

// How far the focus changes the widget's look: the strongest contrast
// between a pixel of the focused picture and the same pixel of the plain
// one (1 when nothing changed). A ring a keyboard user can see changes
// some pixels by 3:1 at least.
inline double strongestFocusChange(const QImage& plain, const QImage& focused) {
  double strongest = 1;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      if (plain.pixel(x, y) == focused.pixel(x, y)) continue;
      strongest = std::max(
          strongest, contrastRatio(QColor::fromRgb(plain.pixel(x, y)), QColor::fromRgb(focused.pixel(x, y))));
    }
  }
  return strongest;
}

}  // namespace orlune::testing
