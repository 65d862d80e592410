#pragma once

#include <QWidget>

#include "model/work/work_global_metrics.h"
#include "ui/theme/views/live_theme.h"
#include "ui/worksummary/work_summary_stats.h"

class QLabel;

namespace orlune {

class WorkSummaryClockView;
class WorkSummaryColumnsLayout;

// One headline figure, its title over its value, painted; one text for
// screen readers that says both.
class WorkSummaryFigure : public QWidget {
  Q_OBJECT

 public:
  explicit WorkSummaryFigure(LiveTheme& theme, QWidget* parent = nullptr);
  void setFigure(const WorkSummaryPresentation::StatFigure& figure);
  const WorkSummaryPresentation::StatFigure& figure() const { return figure_; }
  QSize sizeHint() const override;
  // Squeezed rather than widening the page on narrow widths.
  QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  WorkSummaryPresentation::StatFigure figure_;
};

// The Insights headline card: the period's dial beside its three figures,
// stacked on narrow widths. The figures share one cell width, that of the
// widest, and wrap onto more lines rather than cut a figure of many hour
// digits.
class WorkSummaryStatsRow : public QWidget {
  Q_OBJECT

 public:
  explicit WorkSummaryStatsRow(LiveTheme& theme, QWidget* parent = nullptr);
  void setMetrics(const WorkGlobalMetrics& metrics);
  WorkSummaryClockView* clock() const { return clock_; }
  WorkSummaryFigure* figure(int index) const { return figures_[index]; }
  WorkSummaryColumnsLayout* columns() const { return columns_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  WorkSummaryClockView* clock_;
  WorkSummaryFigure* figures_[3];
  QWidget* figureGrid_;  // the figures side by side, or wrapped where they do not fit
  WorkSummaryColumnsLayout* columns_;
};

// The one line shown instead of the summary while loading or after a
// failed read.
class WorkSummaryPlaceholder : public QWidget {
  Q_OBJECT

 public:
  WorkSummaryPlaceholder(LiveTheme& theme, WorkSummaryPresentation::PlaceholderPhase phase,
                         QWidget* parent = nullptr);
  WorkSummaryPresentation::PlaceholderPhase phase() const { return phase_; }
  QString text() const;

 private:
  WorkSummaryPresentation::PlaceholderPhase phase_;
  QLabel* label_;
};

}  // namespace orlune
