#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <vector>

#include "base/localization.h"
#include "ui/week/plan_label_chart_model.h"

class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace orlune {

class LiveTheme;

// Where the chart keeps its folding: the page's stored setting when the
// host binds one (every chart on the page then folds and opens together),
// else the chart's own state, open when it is made.
struct PlanLabelChartFolding {
  std::function<bool()> collapsed;
  std::function<void(bool)> setCollapsed;
  bool isBound() const { return collapsed && setCollapsed; }
};

// The "By label" heading: a button that folds and opens the card, heard as
// "By label" with "Collapsed" or "Expanded".
class PlanLabelChartHeading : public QAbstractButton {
  Q_OBJECT

 public:
  PlanLabelChartHeading(LiveTheme& theme, const Localizer& localizer, QWidget* parent = nullptr);
  // The spoken state changes at once; the chevron turns with it.
  void setCollapsed(bool collapsed);
  bool isCollapsed() const { return collapsed_; }
  // How far the chevron has turned towards pointing right, 0 (down) to 1,
  // while the card folds or opens.
  void setChevronTurn(double turn);
  double chevronTurn() const { return turn_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  const Localizer& localizer_;
  bool collapsed_ = false;
  double turn_ = 0;
};

// One row of the chart: the name, the value and the bar, painted; one
// element for a screen reader ("Coding, 2h planned").
class PlanLabelChartRowView : public QWidget {
  Q_OBJECT

 public:
  PlanLabelChartRowView(LiveTheme& theme, QWidget* parent = nullptr);
  void setRow(PlanLabelChartModel::Row row, std::int64_t scaleMs);
  const PlanLabelChartModel::Row& row() const { return row_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  PlanLabelChartModel::Row row_;
  std::int64_t scaleMs_ = 1;
};

// The card of planned hours per label: the heading, then (unless folded)
// the caption and one row per label, or the empty text. Takes the width it
// is offered.
class PlanLabelChartView : public QWidget {
  Q_OBJECT

 public:
  PlanLabelChartView(LiveTheme& theme, const Localizer& localizer, QWidget* parent = nullptr);

  void setModel(PlanLabelChartModel model);
  const PlanLabelChartModel& model() const { return model_; }
  void setFolding(PlanLabelChartFolding folding);
  // Re-reads a bound folding (after the stored setting changed).
  void refreshFolding();
  bool isCollapsed() const;
  // Folds or opens the card: the content fades out or in and the chevron
  // turns, easing out over the theme's quick animation; the spoken state
  // changes at once. Without animation when reduce motion is on.
  void toggleCollapsed();
  // True while the card is folding or opening.
  bool isFolding() const;

  PlanLabelChartHeading* heading() const { return heading_; }
  const std::vector<PlanLabelChartRowView*>& rows() const { return rows_; }
  QLabel* caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();
  // Shows the content at `openness`, 0 folded to 1 open.
  void showOpenness(double openness);

  LiveTheme& theme_;
  const Localizer& localizer_;
  PlanLabelChartModel model_;
  PlanLabelChartFolding folding_;
  bool localCollapsed_ = false;
  PlanLabelChartHeading* heading_ = nullptr;
  QWidget* content_ = nullptr;
  QVBoxLayout* contentLayout_ = nullptr;
  QVariantAnimation* fold_ = nullptr;
  bool shownCollapsed_ = false;
  QLabel* caption_ = nullptr;
  std::vector<PlanLabelChartRowView*> rows_;
};

// Makes the chart's heading and rows known to screen readers; once per
// application.
void installPlanLabelChartAccessibility();

}  // namespace orlune
