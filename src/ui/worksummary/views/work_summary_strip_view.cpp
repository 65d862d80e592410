#include "ui/worksummary/views/work_summary_strip_view.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/components/views/qt_paths.h"
#include "ui/worksummary/views/summary_keyboard_focus.h"
#include "ui/worksummary/work_summary_columns.h"

namespace orlune {

WorkSummaryStripView::WorkSummaryStripView(QWidget* parent) : QWidget(parent) {
  setFixedHeight(9);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
}

void WorkSummaryStripView::setStrip(std::vector<Segment> segments, QColor track,
                                    const QString& accessibilityText) {
  segments_ = std::move(segments);
  track_ = track;
  setAccessibleName(accessibilityText);
  setFocusPolicy(accessibilityText.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
  update();
}

void WorkSummaryStripView::focusInEvent(QFocusEvent* event) {
  keyboardFocus_ = summaryFocusFromKeyboard(event->reason());
  QWidget::focusInEvent(event);
  Q_EMIT keyboardFocusChanged();
}

void WorkSummaryStripView::focusOutEvent(QFocusEvent* event) {
  keyboardFocus_ = false;
  QWidget::focusOutEvent(event);
  Q_EMIT keyboardFocusChanged();
}

void WorkSummaryStripView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bar = QRectF(rect());
  painter.setClipPath(continuousRoundedRectPath(bar, bar.height() / 2));
  painter.fillRect(bar, track_);
  std::vector<double> fractions;
  fractions.reserve(segments_.size());
  for (const Segment& segment : segments_) fractions.push_back(segment.fraction);
  const auto rects = workSummaryStripRects(fractions, bar.width(), bar.height());
  for (std::size_t i = 0; i < rects.size(); ++i) {
    painter.fillRect(QRectF(rects[i].x, 0, rects[i].width, bar.height()), segments_[i].fill);
  }
}

}  // namespace orlune
