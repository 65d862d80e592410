#pragma once

// Contrast measured on pictures of the UI, as WCAG 2 defines it: relative
// luminance of sRGB colours and the ratio (L1 + 0.05) / (L2 + 0.05).
// Header only (Qt's image types), for the widget tests of any page: grab a
// widget, name the rectangles where text is drawn, and compare what the
// picture holds with 4.5:1 (3:1 for large text, 18.66 px bold or 24 px).

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <vector>

namespace orlune::testing {

inline double relativeLuminance(const QColor& colour) {
  const auto channel = [](double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

inline double contrastRatio(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What one rectangle of a picture holds: its background (the colour most of
// its pixels have) and its ink (the pixel that differs most from that
// background, the core of the glyphs; antialiased edges differ less).
struct MeasuredContrast {
  QColor background;
  QColor ink;
  double ratio = 1;
  int inkPixels = 0;  // pixels that differ from the background at all
};

// `area` in the image's own pixels (device pixels of a grab at a ratio
// above 1); clipped to the image.
inline MeasuredContrast measuredContrast(const QImage& picture, QRect area) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  area = area.intersected(image.rect());
  MeasuredContrast out;
  if (area.isEmpty()) return out;
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
  const auto most = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  out.background = QColor::fromRgb(most->first);
  out.ink = out.background;
  for (const auto& [rgb, count] : counts) {
    if (rgb == most->first) continue;
    out.inkPixels += count;
    const QColor colour = QColor::fromRgb(rgb);
    const double ratio = contrastRatio(colour, out.background);
    if (ratio > out.ratio) {
      out.ratio = ratio;
      out.ink = colour;
    }
  }
  return out;
}

// The rectangle of a child widget inside a grab of `root` made at `ratio`.
inline QRect grabRectOf(const QWidget& root, const QWidget& child, double ratio) {
  const QRect local(child.mapTo(&root, QPoint(0, 0)), child.size());
  return QRect(static_cast<int>(std::floor(local.x() * ratio)),
               static_cast<int>(std::floor(local.y() * ratio)),
               static_cast<int>(std::ceil(local.width() * ratio)),
               static_cast<int>(std::ceil(local.height() * ratio)));
}

// WCAG's least ratio for text: 3 for large text, else 4.5.
inline double requiredTextContrast(bool largeText) { return largeText ? 3.0 : 4.5; }

inline QString describeContrast(const MeasuredContrast& measured) {
  return QStringLiteral("%1 on %2: %3:1")
      .arg(measured.ink.name(), measured.background.name())
      .arg(measured.ratio, 0, 'f', 2);
}

// A text-bearing child of a grabbed widget whose picture falls short.
struct ContrastShortfall {
  QString what;  // class, object name and text
  MeasuredContrast measured;
  double required = 4.5;
};

// Every visible, enabled label and titled button below `root` (and any
// other widget the caller names in `more`) measured in `grab` (a grab of
// `root`):
// those whose ink reaches less than `required` on their own background. A
// widget whose rectangle holds a single colour (no ink) is skipped. The
// measure takes the strongest ink of the rectangle, so a widget drawing two
// texts is judged by its stronger one: name the weaker one's widget, or
// measure its rectangle with measuredContrast.
inline std::vector<ContrastShortfall> contrastShortfalls(const QWidget& root, const QImage& grab,
                                                         double required = 4.5,
                                                         const std::vector<const QWidget*>& more = {}) {
  std::vector<const QWidget*> widgets = more;
  for (const QWidget* child : root.findChildren<QWidget*>()) {
    if (qobject_cast<const QLabel*>(child) == nullptr &&
        qobject_cast<const QAbstractButton*>(child) == nullptr)
      continue;
    widgets.push_back(child);
  }
  std::vector<ContrastShortfall> out;
  const double ratio = grab.devicePixelRatio();
  for (std::size_t index = 0; index < widgets.size(); ++index) {
    const QWidget* widget = widgets[index];
    const bool named = index < more.size();
    // Disabled controls are exempt, as WCAG has it.
    if (!widget->isVisibleTo(&root) || !widget->isEnabled() || widget->width() < 2 || widget->height() < 2)
      continue;
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      // A button without a title (a switch, an icon) is a control, not a
      // text: WCAG asks 3:1 of those, measured apart. One that paints its
      // own text is measured when the caller names it in `more`.
      text = button->text();
      if (text.isEmpty() && !named) continue;
    }
    if (text.isEmpty()) text = widget->accessibleName();
    const MeasuredContrast measured = measuredContrast(grab, grabRectOf(root, *widget, ratio));
    if (measured.inkPixels == 0 || measured.ratio >= required) continue;
    out.push_back(
        {QStringLiteral("%1 %2 \"%3\"")
             .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text),
         measured, required});
  }
  return out;
}

}  // namespace orlune::testing
