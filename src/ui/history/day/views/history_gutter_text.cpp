#include "ui/history/day/views/history_gutter_text.h"

#include <QFontMetrics>
#include <cmath>

namespace orlune {

QString historyLocalizedText(const LocalizedString& text) {
  return QString::fromStdString(Localizer{}.text(text));
}

int historyWrappedTextHeight(const QFont& font, int width, const QString& text) {
  if (text.isEmpty()) return 0;
  const QFontMetrics metrics(font);
  return metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::AlignLeft, text).height();
}

int historyDrawWrappedText(QPainter& painter, const QFont& font, const QColor& color, int top, int width,
                           const QString& text) {
  const int height = historyWrappedTextHeight(font, width, text);
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(QRect(0, top, width, height), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
  return height;
}

int historyDrawLine(QPainter& painter, const QFont& font, const QColor& color, const QRect& box,
                    const QString& text, Qt::Alignment alignment) {
  const QFontMetrics metrics(font);
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(box, static_cast<int>(alignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                   metrics.elidedText(text, Qt::ElideRight, box.width()));
  return metrics.height();
}

}  // namespace orlune
