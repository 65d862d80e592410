#include "ui/worksummary/views/work_summary_sparkline_view.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/theme/theme_tokens.h"
#include "ui/worksummary/work_summary_comparison.h"

namespace orlune {

void paintWorkSummarySparkline(QPainter& painter, const QRectF& box,
                               const std::vector<std::optional<double>>& shares, const QColor& ink) {
  const WorkSummaryPresentation::SparklineGeometry geometry =
      WorkSummaryPresentation::sparklineGeometry(shares, box.width(), box.height());
  if (geometry.runs.empty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  for (const auto& run : geometry.runs) {
    path.moveTo(box.x() + run.front().x, box.y() + run.front().y);
    for (std::size_t i = 1; i < run.size(); ++i) path.lineTo(box.x() + run[i].x, box.y() + run[i].y);
  }
  QPen pen(ink, 1.25);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setMiterLimit(10);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
  if (geometry.dot) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(QPointF(box.x() + geometry.dot->x, box.y() + geometry.dot->y), 1.5, 1.5);
  }
  painter.restore();
}

WorkSummarySparklineView::WorkSummarySparklineView(LiveTheme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme) {
  setFixedSize(56, 14);
  setFocusPolicy(Qt::NoFocus);
}

void WorkSummarySparklineView::setShares(std::vector<std::optional<double>> shares) {
  shares_ = std::move(shares);
  update();
}

void WorkSummarySparklineView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintWorkSummarySparkline(painter, QRectF(rect()), shares_, theme_.color(theme::mutedInk));
}

}  // namespace orlune
