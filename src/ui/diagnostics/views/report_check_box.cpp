#include "ui/diagnostics/views/report_check_box.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/components/views/qt_paths.h"

namespace orlune {

ReportCheckBox::ReportCheckBox(LiveTheme& theme, QWidget* parent) : QCheckBox(parent), theme_(theme) {
  setFixedSize(sizeHint());
  setFocusPolicy(Qt::StrongFocus);
}

void ReportCheckBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) painter.setOpacity(0.45);
  const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
  const QPainterPath outline = continuousRoundedRectPath(box, 3.5);
  if (isChecked()) {
    painter.fillPath(outline, theme_.tint());
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.72);
    tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
  } else {
    painter.fillPath(outline, theme_.color(theme::foreground5));
    painter.setPen(QPen(theme_.color(theme::mutedInk55), 1));
    painter.drawPath(continuousRoundedRectPath(box.adjusted(0.5, 0.5, -0.5, -0.5), 3));
  }
  if (hasFocus()) {
    QColor ring = theme_.tint();
    ring.setAlphaF(0.6);
    painter.setPen(QPen(ring, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectPath(QRectF(rect()).adjusted(1, 1, -1, -1), 4.5));
  }
}

}  // namespace orlune
