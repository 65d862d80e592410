#include "ui/plan/views/plan_week_content_view.h"

#include <QBoxLayout>
#include <cmath>

#include "ui/plan/craft_week_timeline.h"
#include "ui/plan/views/craft_day_canvas.h"
#include "ui/plan/views/craft_week_canvas.h"
#include "ui/plan/views/craft_weekday_selector.h"
#include "ui/plan/views/plan_label_chart_view.h"

namespace orlune {

PlanWeekContentView::PlanWeekContentView(LiveTheme& theme, const Localizer& localizer,
                                         std::function<void(std::string)> onSelectDay, QWidget* parent)
    : QWidget(parent), theme_(theme), localizer_(localizer) {
  setObjectName(QStringLiteral("planWeekContent"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(static_cast<int>(PlanWeekLayoutMetrics::kColumnSpacing));
  selector_ = new CraftWeekdaySelector(theme_, localizer_, std::move(onSelectDay), this);
  column->addWidget(selector_);
  body_ = new QWidget(this);
  bodyLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, body_);
  bodyLayout_->setContentsMargins(0, 0, 0, 0);
  bodyLayout_->setSpacing(static_cast<int>(PlanWeekLayoutMetrics::kRowSpacing));
  week_ = new CraftWeekCanvas(theme_, localizer_, body_);
  week_->setMinimumWidth(static_cast<int>(PlanWeekLayoutMetrics::kWeekMinimumWidth));
  day_ = new CraftDayCanvas(theme_, localizer_, body_);
  chart_ = new PlanLabelChartView(theme_, localizer_, body_);
  bodyLayout_->addWidget(week_, 1, Qt::AlignTop);
  bodyLayout_->addWidget(day_, 1, Qt::AlignTop);
  bodyLayout_->addWidget(chart_, 0, Qt::AlignTop);
  column->addWidget(body_);
  column->addStretch(1);
  arrange(960);
}

void PlanWeekContentView::setLabelling(CraftBlockLabelling* labelling) {
  week_->setLabelling(labelling);
  day_->setLabelling(labelling);
}

void PlanWeekContentView::setChartFolding(PlanLabelChartFolding folding) {
  chart_->setFolding(std::move(folding));
}

void PlanWeekContentView::setModel(PlanWeekContentModel model, std::string selectedDay) {
  model_ = std::move(model);
  selectedDay_ = std::move(selectedDay);
  CraftWeekCanvasContent content;
  content.days = model_.days;
  week_->setContent(std::move(content));
  chart_->setModel(model_.chart);
  showDay();
  const double width = width_;
  width_ = -1;
  arrange(width < 0 ? 960 : width);
}

void PlanWeekContentView::showDay() {
  selector_->setDays(model_.days, selectedDay_);
  if (const CraftCanvasDayModel* day = planWeekShownDay(model_.days, selectedDay_)) {
    day_->setDay(*day, CraftWeekTimeline::kDayTimedMinimum);
  } else {
    day_->setDay({}, CraftWeekTimeline::kDayTimedMinimum);
  }
}

void PlanWeekContentView::arrange(double width) {
  if (width == width_) return;
  width_ = width;
  layout_ = planWeekLayout(width);
  const bool wide = layout_ == PlanWeekLayout::weekBesideChart;
  selector_->setVisible(!wide);
  week_->setVisible(wide);
  day_->setVisible(!wide && !model_.days.empty());
  const bool under = layout_ == PlanWeekLayout::dayAboveChart;
  bodyLayout_->setDirection(under ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  bodyLayout_->setSpacing(
      static_cast<int>(under ? PlanWeekLayoutMetrics::kColumnSpacing : PlanWeekLayoutMetrics::kRowSpacing));
  if (under) {
    chart_->setMinimumWidth(0);
    chart_->setMaximumWidth(QWIDGETSIZE_MAX);
    day_->setMinimumWidth(0);
  } else {
    chart_->setFixedWidth(static_cast<int>(std::floor(planWeekChartWidth(width))));
    day_->setMinimumWidth(static_cast<int>(PlanWeekLayoutMetrics::kDayMinimumWidth));
  }
  setMinimumHeight(static_cast<int>(
      std::ceil(std::max(planWeekContentHeight(model_, width), PlanWeekLayoutMetrics::kPageMinimumHeight))));
}

void PlanWeekContentView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(width());
}

}  // namespace orlune
