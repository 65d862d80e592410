#include "app/tray_icon.h"

#include <QPainter>
#include <QPixmap>

namespace orlune {

QIcon makeTrayIcon() {
  QIcon icon;
  for (int size : {16, 22, 32, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = size / 8.0;
    painter.setPen(QPen(QColor(0x3b, 0x6e, 0xd8), stroke));
    painter.drawEllipse(QRectF(stroke, stroke, size - 2 * stroke, size - 2 * stroke));
    painter.setBrush(QColor(0x3b, 0x6e, 0xd8));
    painter.setPen(Qt::NoPen);
    const qreal dot = size / 4.0;
    painter.drawEllipse(QRectF((size - dot) / 2, (size - dot) / 2, dot, dot));
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace orlune
