#include "ui/plan/craft_week_canvas_layout.h"

#include <algorithm>

#include "base/unicode_text.h"

namespace orlune {

double CraftWeekCanvasLayout::allDayMinimumHeight(int rows) {
  if (rows < 1) return 0;
  return kAllDayItemMinimum * rows + kAllDayItemSpacing * (rows - 1) + 2 * kAllDayPaddingY;
}

CraftWeekCanvasLayout CraftWeekCanvasLayout::make(std::size_t dayCount, double width, int allDayRows,
                                                  double allDayContentHeight, double timedHeight) {
  CraftWeekCanvasLayout layout;
  const double innerWidth = std::max(width - 2 * kPadding, 0.0);
  const double columnsWidth = std::max(innerWidth - kGutter, 0.0);
  const double columnWidth = dayCount == 0 ? 0 : columnsWidth / static_cast<double>(dayCount);
  const double left = kPadding;
  const double columnsLeft = left + kGutter;
  auto cells = [&](double top, double height) {
    std::vector<RectF> out;
    out.reserve(dayCount);
    for (std::size_t i = 0; i < dayCount; ++i) {
      out.push_back({columnsLeft + columnWidth * static_cast<double>(i), top, columnWidth, height});
    }
    return out;
  };

  double y = kPadding;
  layout.headerRow = {left, y, innerWidth, kHeaderHeight};
  layout.headerCells = cells(y, kHeaderHeight);
  y += kHeaderHeight;
  layout.headerDivider = {left, y, innerWidth, kDivider};
  y += kDivider;
  if (allDayRows >= 1) {
    const double rowHeight = std::max(allDayMinimumHeight(allDayRows), allDayContentHeight);
    layout.allDayRow = {left, y, innerWidth, rowHeight};
    layout.allDayLabel = {left, y, kGutter, rowHeight};
    layout.allDayCells = cells(y, rowHeight);
    y += rowHeight;
    layout.allDayDivider = {left, y, innerWidth, kDivider};
    y += kDivider;
  }
  layout.timedRegion = {left, y, innerWidth, timedHeight};
  layout.rail = {left, y, kGutter, timedHeight};
  layout.tracks = cells(y, timedHeight);
  y += timedHeight;
  layout.card = {0, 0, width, y + kPadding};
  return layout;
}

double craftAllDayColumnHeight(const std::vector<double>& itemHeights) {
  if (itemHeights.empty()) return 0;
  double height = 2 * CraftWeekCanvasLayout::kAllDayPaddingY +
                  CraftWeekCanvasLayout::kAllDayItemSpacing * static_cast<double>(itemHeights.size() - 1);
  for (double item : itemHeights) height += std::max(item, CraftWeekCanvasLayout::kAllDayItemMinimum);
  return height;
}

std::string craftDayHeaderWeekday(std::string_view weekday) {
  return toUppercase(graphemePrefix(weekday, 3));
}

std::string craftDayHeaderNumber(std::string_view date) {
  std::size_t end = date.size();
  while (end > 0 && date[end - 1] == ' ') --end;
  if (end == 0) return std::string(date);
  std::size_t start = end;
  while (start > 0 && date[start - 1] != ' ') --start;
  return std::string(date.substr(start, end - start));
}

}  // namespace orlune
