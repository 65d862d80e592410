#pragma once

#include <QRectF>
#include <QWidget>
#include <string>
#include <vector>

#include "ui/theme/theme_color.h"
#include "ui/theme/views/live_theme.h"
#include "ui/worksummary/work_summary_day_figures.h"

namespace orlune {

// What a day chart draws: a heading, one bar per drawn day (oldest first),
// the window for the "Latest … days" caption, and the sentence drawn
// instead of the bars when the caller finds nothing to draw.
struct WorkSummaryDayBarsInput {
  std::string title;
  std::vector<WorkSummaryPresentation::DayBar> bars;
  WorkSummaryPresentation::DayWindow window;
  std::string emptyLabel;
  bool isEmpty = false;
  ColorRef barFill{ThemeColor::blue};
  std::string today;
  bool operator==(const WorkSummaryDayBarsInput&) const = default;
};

// A card with a per-day bar chart, painted in one piece: the heading and
// caption, the bars with their values above and day labels below on a
// hairline. Screen readers meet a chart named by the heading whose bars
// are its children, each spoken by its own label. The chart is one Tab
// stop: Left and Right (Home and End) move through its bars, the bar
// reached is the chart's focused child and is told to screen readers;
// focus arriving by Tab reads the chart first and stands on no bar.
class WorkSummaryDayBarsCard : public QWidget {
  Q_OBJECT

 public:
  explicit WorkSummaryDayBarsCard(LiveTheme& theme, QWidget* parent = nullptr);
  void setInput(WorkSummaryDayBarsInput input);
  const WorkSummaryDayBarsInput& input() const { return input_; }

  // Whether the bars are drawn (not the empty sentence).
  bool showsChart() const { return !input_.isEmpty; }
  QString caption() const;
  // The column of bar i in widget coordinates: its value, bar and day
  // label; empty when no chart is drawn.
  QRectF barColumn(int index) const;
  // Where bar i's shape is drawn; empty when it has none.
  QRectF barShape(int index) const;
  // The bar the keyboard stands on; -1 for none (the chart as a whole).
  int currentBar() const { return current_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void setCurrentBar(int index);
  struct Metrics {
    double titleRow = 0;
    double valueLine = 0;
    double dayLine = 0;
    double barRow = 0;
  };
  Metrics metrics() const;
  double chartTop() const;
  double emptyHeight(double width) const;

  LiveTheme& theme_;
  WorkSummaryDayBarsInput input_;
  int current_ = -1;
  bool keyboardFocus_ = false;
};

}  // namespace orlune
