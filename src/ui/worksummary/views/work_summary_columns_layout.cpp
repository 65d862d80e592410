#include "ui/worksummary/views/work_summary_columns_layout.h"

#include <QWidget>
#include <cmath>

namespace orlune {

namespace {

double itemHeightAt(const void* context, double width) {
  const auto* item = static_cast<const QLayoutItem*>(context);
  if (item->isEmpty()) return 0;
  const int w = static_cast<int>(std::floor(width));
  const int height = item->hasHeightForWidth() ? item->heightForWidth(w) : -1;
  return height >= 0 ? height : item->sizeHint().height();
}

}  // namespace

WorkSummaryColumnsLayout::WorkSummaryColumnsLayout(WorkSummaryColumns columns, QWidget* parent)
    : QLayout(parent), columns_(columns) {
  setContentsMargins(0, 0, 0, 0);
}

WorkSummaryColumnsLayout::~WorkSummaryColumnsLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WorkSummaryColumnsLayout::setTextScale(double scale) {
  if (columns_.textScale == scale) return;
  columns_.textScale = scale;
  invalidate();
}

void WorkSummaryColumnsLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* WorkSummaryColumnsLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* WorkSummaryColumnsLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

std::vector<WorkSummaryColumns::Child> WorkSummaryColumnsLayout::children() const {
  std::vector<WorkSummaryColumns::Child> result;
  for (const QLayoutItem* item : items_) {
    const QSize hint = item->isEmpty() ? QSize() : item->sizeHint();
    result.push_back(WorkSummaryColumns::Child{static_cast<double>(hint.width()),
                                               static_cast<double>(hint.height()), itemHeightAt, item});
  }
  return result;
}

QSize WorkSummaryColumnsLayout::sizeHint() const {
  const WorkSummaryColumns::Size size = columns_.size(children(), std::nullopt);
  const QMargins m = contentsMargins();
  return QSize(static_cast<int>(std::ceil(size.width)) + m.left() + m.right(),
               static_cast<int>(std::ceil(size.height)) + m.top() + m.bottom());
}

QSize WorkSummaryColumnsLayout::minimumSize() const {
  // Stacked at any width: as narrow as the wider child's minimum.
  int width = 0;
  for (const QLayoutItem* item : items_) width = std::max(width, item->minimumSize().width());
  const QMargins m = contentsMargins();
  width += m.left() + m.right();
  return QSize(width, heightForWidth(width));
}

int WorkSummaryColumnsLayout::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  const double inner = width - m.left() - m.right();
  return static_cast<int>(std::ceil(columns_.size(children(), inner).height)) + m.top() + m.bottom();
}

void WorkSummaryColumnsLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect inner = rect.marginsRemoved(contentsMargins());
  const auto placed = columns_.place(
      children(),
      WorkSummaryColumns::Rect{static_cast<double>(inner.x()), static_cast<double>(inner.y()),
                               static_cast<double>(inner.width()), static_cast<double>(inner.height())});
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const auto& r = placed[i];
    items_.at(static_cast<int>(i))
        ->setGeometry(QRect(static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                            static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))));
  }
}

}  // namespace orlune
