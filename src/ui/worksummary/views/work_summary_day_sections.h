#pragma once

#include <QWidget>
#include <string>

#include "model/work/work_global_metrics.h"
#include "ui/theme/views/live_theme.h"
#include "ui/worksummary/work_summary_continuity.h"

class QLabel;

namespace orlune {

class WorkSummaryColumnsLayout;
class WorkSummaryDayBarsCard;
class WorkSummaryDayFigurePanel;

// The Insights sections with one value per day, in this order: the
// "Transitions" heading and the app switches row, then the "Continuity"
// heading and the focus sessions and unbroken runs rows. Each row is a day
// chart beside its typical-day panel, side by side on wide pages and
// stacked on narrow ones. Rebuilt from the period's figures and today's
// day; no state and no input of its own.
class WorkSummaryDaySections : public QWidget {
  Q_OBJECT

 public:
  explicit WorkSummaryDaySections(LiveTheme& theme, QWidget* parent = nullptr);
  void setFigures(const WorkGlobalMetrics& metrics, const std::string& today);

  QLabel* transitionsHeading() const { return transitionsHeading_; }
  QLabel* continuityHeading() const { return continuityHeading_; }
  WorkSummaryDayBarsCard* switchesChart() const { return switchesChart_; }
  WorkSummaryDayFigurePanel* switchesFigure() const { return switchesFigure_; }
  WorkSummaryDayBarsCard* continuityChart(WorkSummaryPresentation::ContinuityMeasure measure) const;
  WorkSummaryDayFigurePanel* continuityFigure(WorkSummaryPresentation::ContinuityMeasure measure) const;
  // The rows' two-column layouts, top to bottom: switches, sessions, runs.
  WorkSummaryColumnsLayout* row(int index) const { return rows_[index]; }

 private:
  QWidget* makeRow(int index, QWidget* chart, QWidget* figure);
  void restyle();

  LiveTheme& theme_;
  QLabel* transitionsHeading_;
  QLabel* continuityHeading_;
  QLabel* continuityQualifier_;
  WorkSummaryDayBarsCard* switchesChart_;
  WorkSummaryDayFigurePanel* switchesFigure_;
  WorkSummaryDayBarsCard* sessionsChart_;
  WorkSummaryDayFigurePanel* sessionsFigure_;
  WorkSummaryDayBarsCard* runsChart_;
  WorkSummaryDayFigurePanel* runsFigure_;
  WorkSummaryColumnsLayout* rows_[3] = {};
};

}  // namespace orlune
