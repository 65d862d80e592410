#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "base/localization.h"
#include "ui/plan/plan_week_content_model.h"

class QBoxLayout;

namespace orlune {

class CraftBlockLabelling;
class CraftDayCanvas;
class CraftWeekCanvas;
class CraftWeekdaySelector;
class LiveTheme;
class PlanLabelChartView;
struct PlanLabelChartFolding;

// A week as the calendar has it, laid out by the width it is given: from
// 960 points the week canvas with the label chart beside it; narrower, the
// weekday selector over one day's card, with the chart beside the card down
// to 620 points and under it below that. The host keeps the selected day.
class PlanWeekContentView : public QWidget {
  Q_OBJECT

 public:
  PlanWeekContentView(LiveTheme& theme, const Localizer& localizer,
                      std::function<void(std::string)> onSelectDay, QWidget* parent = nullptr);

  void setModel(PlanWeekContentModel model, std::string selectedDay);
  const PlanWeekContentModel& model() const { return model_; }
  void setLabelling(CraftBlockLabelling* labelling);
  void setChartFolding(PlanLabelChartFolding folding);
  // Lays the content out for a width (the page's content width).
  void arrange(double width);
  PlanWeekLayout shownLayout() const { return layout_; }

  CraftWeekCanvas* weekCanvas() const { return week_; }
  CraftWeekdaySelector* selector() const { return selector_; }
  CraftDayCanvas* dayCanvas() const { return day_; }
  PlanLabelChartView* chart() const { return chart_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showDay();

  LiveTheme& theme_;
  const Localizer& localizer_;
  PlanWeekContentModel model_;
  std::string selectedDay_;
  PlanWeekLayout layout_ = PlanWeekLayout::weekBesideChart;
  double width_ = -1;
  CraftWeekdaySelector* selector_ = nullptr;
  QWidget* body_ = nullptr;
  QBoxLayout* bodyLayout_ = nullptr;
  CraftWeekCanvas* week_ = nullptr;
  CraftDayCanvas* day_ = nullptr;
  PlanLabelChartView* chart_ = nullptr;
};

}  // namespace orlune
