#include "ui/work/views/stream_inline_text.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/work/views/wrapped_text_lines.h"

namespace orlune {

StreamInlineText::StreamInlineText(LiveTheme& theme, TypographyVariant variant, ColorRef color, int maxLines,
                                   QWidget* parent)
    : QAbstractButton(parent), theme_(theme), variant_(variant), color_(color), maxLines_(maxLines) {
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  PointingHandCursor::install(this);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

void StreamInlineText::setPlaceholder(const QString& placeholder) {
  placeholder_ = placeholder;
  // An empty text is read by its placeholder ("Add a description").
  setAccessibleName(drawnText());
  updateGeometry();
  update();
}

void StreamInlineText::setShownText(const QString& text) {
  if (text == this->text()) return;
  setText(text);
  setAccessibleName(drawnText());
  updateGeometry();
  update();
}

QString StreamInlineText::drawnText() const { return text().isEmpty() ? placeholder_ : text(); }

QFont StreamInlineText::drawnFont() const {
  QFont font = theme_.font(variant_).font;
  if (text().isEmpty()) font.setItalic(true);
  return font;
}

QStringList StreamInlineText::lines(int width) const {
  return wrappedTextLines(drawnText(), drawnFont(), width, maxLines_);
}

int StreamInlineText::heightForWidth(int width) const {
  const auto& font = theme_.font(variant_);
  const int count = std::max<int>(1, static_cast<int>(lines(width).size()));
  return static_cast<int>(std::ceil(count * (font.naturalLineHeight + font.lineSpacing)));
}

QSize StreamInlineText::sizeHint() const { return {200, heightForWidth(width() > 0 ? width() : 200)}; }
QSize StreamInlineText::minimumSizeHint() const { return {40, heightForWidth(200)}; }

void StreamInlineText::paintEvent(QPaintEvent*) {
  if (drawnText().isEmpty()) return;
  QPainter painter(this);
  const auto& themeFont = theme_.font(variant_);
  painter.setFont(drawnFont());
  painter.setPen(theme_.color(color_));
  const double step = themeFont.naturalLineHeight + themeFont.lineSpacing;
  double baseline = themeFont.lineSpacing / 2 + themeFont.ascent;
  for (const QString& line : lines(width())) {
    painter.drawText(QPointF(0, baseline), line);
    baseline += step;
  }
  if (hasFocus()) {
    QPen pen(theme_.color({ThemeColor::selectionFill, 1.0}));
    pen.setWidthF(1.5);
    painter.setPen(pen);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
  }
}

void StreamInlineText::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (!event->isAutoRepeat() && isEnabled()) click();
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace orlune
