#include "ui/components/views/plain_link_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

// Room for the focus ring around the content: the ring (2 pixels, along
// the edge) and a gap of 3 pixels beside the glyphs and the text, whose
// first and last letters reach the ends of their advance; above and below,
// the line's own leading keeps the letters clear of it.
constexpr int kLinkFocusInsetX = 5;
constexpr int kLinkFocusInsetY = 3;

}  // namespace

PlainLinkButton::PlainLinkButton(LiveTheme& theme, Style style, const QString& text, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), style_(style) {
  setText(text);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  PointingHandCursor::install(this);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

int PlainLinkButton::glyphSide() const {
  return static_cast<int>(std::lround(const_cast<LiveTheme&>(theme_).font(style_.variant).scaledSize));
}

QSize PlainLinkButton::sizeHint() const {
  const ThemeFont& font = const_cast<LiveTheme&>(theme_).font(style_.variant);
  const QFontMetricsF metrics(font.font);
  double width = metrics.horizontalAdvance(text());
  const int glyphs = (style_.leadingGlyph ? 1 : 0) + (style_.trailingGlyph ? 1 : 0);
  width += glyphs * (glyphSide() + style_.spacing);
  const double height = std::max<double>(font.lineStep(), glyphSide());
  return {static_cast<int>(std::ceil(width)) + 2 * kLinkFocusInsetX,
          static_cast<int>(std::ceil(height)) + 2 * kLinkFocusInsetY};
}

QSize PlainLinkButton::minimumSizeHint() const {
  return {glyphSide() + 2 * kLinkFocusInsetX, sizeHint().height()};
}

void PlainLinkButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRectF area =
      QRectF(rect()).adjusted(kLinkFocusInsetX, kLinkFocusInsetY, -kLinkFocusInsetX, -kLinkFocusInsetY);
  if (hasFocus()) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme_.tint(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
  }
  const QColor ink = theme_.color(textRoleColor(style_.role, theme_.appearance().increasedContrast));
  const int side = glyphSide();
  const double glyphTop = area.top() + (area.height() - side) / 2;
  double left = area.left();
  double right = area.right();
  if (style_.leadingGlyph) {
    painter.drawPixmap(QPointF(left, glyphTop),
                       theme_.qt().icon(*style_.leadingGlyph, ink, side, devicePixelRatioF()));
    left += side + style_.spacing;
  }
  const ThemeFont& font = theme_.font(style_.variant);
  const QFontMetricsF metrics(font.font);
  double textRoom = right - left;
  if (style_.trailingGlyph) textRoom -= side + style_.spacing;
  const QString shown = metrics.elidedText(text(), Qt::ElideRight, std::max(0.0, textRoom));
  const double textWidth = std::min(textRoom, metrics.horizontalAdvance(shown));
  painter.setFont(font.font);
  painter.setPen(ink);
  painter.drawText(QRectF(left, area.top(), std::max(0.0, textRoom), area.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, shown);
  if (style_.trailingGlyph) {
    painter.drawPixmap(QPointF(left + textWidth + style_.spacing, glyphTop),
                       theme_.qt().icon(*style_.trailingGlyph, ink, side, devicePixelRatioF()));
  }
}

void PlainLinkButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (!event->isAutoRepeat()) click();
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace orlune
