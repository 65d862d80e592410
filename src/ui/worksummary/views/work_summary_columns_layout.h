#pragma once

#include <QLayout>
#include <QList>

#include "ui/worksummary/work_summary_columns.h"

namespace orlune {

// Two widgets side by side from 612 × the text scale wide, else stacked
// (see WorkSummaryColumns). Any other number of items lays out nothing.
class WorkSummaryColumnsLayout : public QLayout {
 public:
  explicit WorkSummaryColumnsLayout(WorkSummaryColumns columns, QWidget* parent = nullptr);
  ~WorkSummaryColumnsLayout() override;

  void setTextScale(double scale);
  const WorkSummaryColumns& columns() const { return columns_; }
  bool isSideBySide() const {
    return columns_.sideBySide(geometry().marginsRemoved(contentsMargins()).width());
  }

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

 private:
  std::vector<WorkSummaryColumns::Child> children() const;

  WorkSummaryColumns columns_;
  QList<QLayoutItem*> items_;
};

}  // namespace orlune
