#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "ui/theme/views/live_theme.h"

namespace orlune {

// What a typical-day panel states: a small title, the figure (already
// formatted) with its unit, fact lines and an explainer.
struct WorkSummaryDayFigureInput {
  enum class Style { count, duration };
  std::string title;
  std::string value;
  Style style = Style::duration;
  std::string unit;
  std::vector<std::string> facts;
  std::string explainer;
  bool operator==(const WorkSummaryDayFigureInput&) const = default;
};

// The panel beside a day chart, painted on the page without a surface:
// title, the figure (a count in the editorial face, a duration in the
// plain one) with its unit wrapping beside it, the facts and the
// explainer. One element for screen readers: the title, figure and unit
// as its name; the facts and explainer as its description.
class WorkSummaryDayFigurePanel : public QWidget {
  Q_OBJECT

 public:
  explicit WorkSummaryDayFigurePanel(LiveTheme& theme, QWidget* parent = nullptr);
  void setInput(WorkSummaryDayFigureInput input);
  const WorkSummaryDayFigureInput& input() const { return input_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Lays the panel out at a width; paints when given a painter.
  double layout(double width, QPainter* painter) const;

  LiveTheme& theme_;
  WorkSummaryDayFigureInput input_;
};

}  // namespace orlune
