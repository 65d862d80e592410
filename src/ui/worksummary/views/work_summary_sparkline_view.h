#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "ui/theme/views/live_theme.h"

namespace orlune {

// A bucket's share over the earlier windows and the period, 56 × 14: a
// line per run of known shares, a dot on the period's own. Never spoken:
// the row's label carries the change.
class WorkSummarySparklineView : public QWidget {
  Q_OBJECT

 public:
  explicit WorkSummarySparklineView(LiveTheme& theme, QWidget* parent = nullptr);
  void setShares(std::vector<std::optional<double>> shares);
  QSize sizeHint() const override { return QSize(56, 14); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  std::vector<std::optional<double>> shares_;
};

// Paints a sparkline of `shares` into `box`.
void paintWorkSummarySparkline(QPainter& painter, const QRectF& box,
                               const std::vector<std::optional<double>>& shares, const QColor& ink);

}  // namespace orlune
