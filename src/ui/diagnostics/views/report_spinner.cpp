#include "ui/diagnostics/views/report_spinner.h"

#include <QPainter>
#include <cmath>

namespace orlune {

namespace {

constexpr int kReportSpinnerSpokes = 8;

}  // namespace

ReportSpinner::ReportSpinner(LiveTheme& theme, QWidget* parent) : QProgressBar(parent), theme_(theme) {
  setRange(0, 0);
  setTextVisible(false);
  setFixedSize(16, 16);
  timer_.setInterval(80);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] {
    step_ = (step_ + 1) % kReportSpinnerSpokes;
    update();
  });
}

void ReportSpinner::showEvent(QShowEvent* event) {
  QProgressBar::showEvent(event);
  timer_.start();
}

void ReportSpinner::hideEvent(QHideEvent* event) {
  timer_.stop();
  QProgressBar::hideEvent(event);
}

void ReportSpinner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre = QRectF(rect()).center();
  const double outer = std::min(width(), height()) / 2.0 - 1;
  const double inner = outer * 0.45;
  const QColor ink = theme_.color(theme::foreground);
  for (int i = 0; i < kReportSpinnerSpokes; ++i) {
    // The spoke at the current step is darkest, the ones behind it fade.
    const int age = (step_ - i + kReportSpinnerSpokes) % kReportSpinnerSpokes;
    QColor spoke = ink;
    spoke.setAlphaF(1.0 - 0.8 * age / (kReportSpinnerSpokes - 1));
    painter.setPen(QPen(spoke, 1.8, Qt::SolidLine, Qt::RoundCap));
    const double angle = 2 * M_PI * i / kReportSpinnerSpokes - M_PI / 2;
    painter.drawLine(centre + QPointF(std::cos(angle), std::sin(angle)) * inner,
                     centre + QPointF(std::cos(angle), std::sin(angle)) * outer);
  }
}

}  // namespace orlune
