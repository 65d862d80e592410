#include "ui/shell/views/indeterminate_spinner.h"

#include <QPainter>
#include <QPen>

namespace orlune {

namespace {
constexpr int kSpinnerStepDegrees = 30;
constexpr int kSpinnerStepMs = 83;  // twelve steps a second
}  // namespace

IndeterminateSpinner::IndeterminateSpinner(QWidget* parent) : QWidget(parent) {
  setFixedSize(sizeHint());
  timer_.setInterval(kSpinnerStepMs);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] {
    angle_ = (angle_ + 360 - kSpinnerStepDegrees) % 360;
    update();
  });
}

void IndeterminateSpinner::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  timer_.start();
}

void IndeterminateSpinner::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

void IndeterminateSpinner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = palette().color(QPalette::WindowText);
  const qreal width = 3.0;
  const QRectF box = QRectF(rect()).adjusted(width, width, -width, -width);
  QColor track = ink;
  track.setAlphaF(0.15);
  painter.setPen(QPen(track, width));
  painter.drawEllipse(box);
  painter.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap));
  // Qt counts sixteenths of a degree, anticlockwise from three o'clock.
  painter.drawArc(box, angle_ * 16, 100 * 16);
}

}  // namespace orlune
