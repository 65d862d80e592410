#include "ui/diagnostics/views/report_push_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "ui/components/views/qt_paths.h"
#include "ui/diagnostics/report_problem_style.h"

namespace orlune {

namespace {

constexpr double kReportButtonHeight = 26;
constexpr double kReportButtonPadding = 14;
constexpr double kReportButtonRadius = 6;

}  // namespace

ReportPushButton::ReportPushButton(LiveTheme& theme, bool prominent, QWidget* parent)
    : QPushButton(parent), theme_(theme), prominent_(prominent) {
  setFont(theme_.font(ReportProblemStyle::bodyStyle).font);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

void ReportPushButton::setTitle(const QString& title) {
  QString shown = title;
  shown.replace(QLatin1Char('&'), QLatin1String("&&"));
  if (shown != text()) {
    setText(shown);
    setAccessibleName(title);
    updateGeometry();
  }
}

QSize ReportPushButton::sizeHint() const {
  QString title = text();
  title.replace(QLatin1String("&&"), QLatin1String("&"));
  const double width = QFontMetricsF(font()).horizontalAdvance(title) + 2 * kReportButtonPadding;
  return {static_cast<int>(std::ceil(std::max(width, 72.0))), static_cast<int>(kReportButtonHeight)};
}

void ReportPushButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  const QPainterPath outline = continuousRoundedRectPath(box, kReportButtonRadius);
  if (!isEnabled()) painter.setOpacity(0.45);
  QColor ink;
  if (prominent_) {
    QColor fill = theme_.tint();
    if (isDown()) fill = fill.darker(115);
    painter.fillPath(outline, fill);
    ink = QColor(Qt::white);
  } else {
    painter.fillPath(outline, theme_.color(isDown() ? theme::foreground10 : theme::foreground5));
    painter.setPen(QPen(theme_.color(theme::hairline), 1));
    painter.drawPath(
        continuousRoundedRectPath(box.adjusted(0.5, 0.5, -0.5, -0.5), kReportButtonRadius - 0.5));
    ink = theme_.color(theme::foreground);
  }
  if (hasFocus()) {
    QColor ring = theme_.tint();
    ring.setAlphaF(0.6);
    painter.setPen(QPen(ring, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectPath(QRectF(rect()).adjusted(1, 1, -1, -1), kReportButtonRadius));
  }
  painter.setPen(ink);
  painter.setFont(font());
  QString title = text();
  title.replace(QLatin1String("&&"), QLatin1String("&"));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, title);
}

}  // namespace orlune
