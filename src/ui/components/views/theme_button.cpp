#include "ui/components/views/theme_button.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "ui/components/calendar_tint.h"
#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/qt_paths.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"

namespace orlune {

namespace {

constexpr double kThemeButtonPadding = 14;
constexpr double kThemeButtonRadius = 6;
constexpr double kThemeButtonMinimumWidth = 64;

calendar_tint::RGB themeButtonRgb(const QColor& colour) {
  return {colour.redF(), colour.greenF(), colour.blueF(), 1};
}

}  // namespace

QColor readableInkOn(const QColor& fill) {
  const QColor white(Qt::white);
  const QColor dark(8, 24, 40);
  const double onWhite = calendar_tint::contrastRatio(themeButtonRgb(white), themeButtonRgb(fill));
  if (onWhite >= 4.5) return white;
  const double onDark = calendar_tint::contrastRatio(themeButtonRgb(dark), themeButtonRgb(fill));
  return onDark > onWhite ? dark : white;
}

QColor inkReadableOn(const QColor& ink, const QColor& background, double least) {
  const auto ratio = [&](const QColor& colour) {
    return calendar_tint::contrastRatio(themeButtonRgb(colour), themeButtonRgb(background));
  };
  if (ratio(ink) >= least) return ink;
  const QColor white(Qt::white);
  const QColor black(Qt::black);
  const QColor towards = ratio(white) >= ratio(black) ? white : black;
  QColor best = ink;
  for (int step = 1; step <= 20; ++step) {
    const double t = step / 20.0;
    const QColor mixed = QColor::fromRgbF(ink.redF() + (towards.redF() - ink.redF()) * t,
                                          ink.greenF() + (towards.greenF() - ink.greenF()) * t,
                                          ink.blueF() + (towards.blueF() - ink.blueF()) * t);
    best = mixed;
    if (ratio(mixed) >= least) break;
  }
  return best;
}

ThemeButton::ThemeButton(LiveTheme& theme, const QString& title, Style style, QWidget* parent)
    : QPushButton(parent), theme_(theme), style_(style) {
  setFocusPolicy(Qt::StrongFocus);
  setAutoDefault(false);
  setFlat(true);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFont(theme_.font(typography::body).font);
  setTitle(title);
  PointingHandCursor::install(this);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    setFont(theme_.font(size_ == Size::small ? typography::caption : typography::body).font);
    updateGeometry();
    update();
  });
}

void ThemeButton::setTitle(const QString& title) {
  QString shown = title;
  shown.replace(QLatin1Char('&'), QLatin1String("&&"));
  if (shown == text()) return;
  setText(shown);
  setAccessibleName(title);
  updateGeometry();
  update();
}

QString ThemeButton::title() const {
  QString shown = text();
  shown.replace(QLatin1String("&&"), QLatin1String("&"));
  return shown;
}

void ThemeButton::setButtonStyle(Style style) {
  if (style == style_) return;
  style_ = style;
  update();
}

void ThemeButton::setButtonSize(Size size) {
  if (size == size_) return;
  size_ = size;
  setFont(theme_.font(size_ == Size::small ? typography::caption : typography::body).font);
  updateGeometry();
  update();
}

QSize ThemeButton::sizeHint() const {
  const double width = QFontMetricsF(font()).horizontalAdvance(title()) +
                       (style_ == Style::plain ? 4.0 : 2 * kThemeButtonPadding);
  const int height = size_ == Size::small ? 22 : 26;
  return {
      static_cast<int>(std::ceil(std::max(width, style_ == Style::plain ? 0.0 : kThemeButtonMinimumWidth))),
      height};
}

QColor ThemeButton::fill() const {
  switch (style_) {
    case Style::prominent: {
      QColor colour = theme_.tint();
      if (isDown()) return colour.darker(115);
      if (hovered_ && isEnabled()) return colour.darker(106);
      return colour;
    }
    case Style::bordered:
    case Style::destructive:
      return theme_.color(isDown()                  ? theme::foreground10
                          : hovered_ && isEnabled() ? theme::foreground8
                                                    : theme::foreground5);
    case Style::plain:
      break;
  }
  return Qt::transparent;
}

QColor ThemeButton::ink() const {
  // What lies behind a title: the page's fill, under the button's own
  // translucent one.
  const QColor page = theme_.color(theme::contentFill);
  const QColor over = fill();
  const double a = over.alphaF();
  const QColor behind =
      QColor::fromRgbF(page.redF() * (1 - a) + over.redF() * a, page.greenF() * (1 - a) + over.greenF() * a,
                       page.blueF() * (1 - a) + over.blueF() * a);
  switch (style_) {
    case Style::prominent:
      return readableInkOn(over);
    case Style::bordered:
      return theme_.color(theme::foreground);
    case Style::destructive:
      return inkReadableOn(theme_.color(ColorRef{ThemeColor::red}), behind);
    case Style::plain:
      break;
  }
  return inkReadableOn(theme_.tint(), behind);
}

bool ThemeButton::event(QEvent* event) {
  if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
    hovered_ = event->type() == QEvent::HoverEnter;
    update();
  }
  return QPushButton::event(event);
}

void ThemeButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  if (!isEnabled()) painter.setOpacity(0.45);
  if (style_ != Style::plain) {
    const QPainterPath outline = continuousRoundedRectPath(box, kThemeButtonRadius);
    painter.fillPath(outline, fill());
    if (style_ == Style::bordered || style_ == Style::destructive) {
      painter.setPen(QPen(theme_.color(theme::hairline), 1));
      painter.drawPath(
          continuousRoundedRectPath(box.adjusted(0.5, 0.5, -0.5, -0.5), kThemeButtonRadius - 0.5));
    }
  }
  if (hasFocus()) {
    // The accent, made to stand out from the page by 3:1 at least: at 60 %
    // it stood out by 2.8:1 in light and 1.7:1 in dark, and even at full
    // strength the dark accent does not reach 3:1.
    painter.setPen(QPen(inkReadableOn(theme_.tint(), theme_.color(theme::contentFill), 3.0), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectPath(QRectF(rect()).adjusted(1, 1, -1, -1), kThemeButtonRadius));
  }
  painter.setPen(ink());
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, title());
}

}  // namespace orlune
