#include "ui/worksummary/work_summary_columns.h"

#include <algorithm>
#include <cmath>

namespace orlune {

double workSummaryValueColumnWidth(double leastWidth, const std::vector<double>& textWidths) {
  double width = std::max(0.0, leastWidth);
  for (const double text : textWidths) {
    if (std::isfinite(text)) width = std::max(width, std::ceil(text));
  }
  return width;
}

int workSummaryFittingColumns(double width, double cellWidth, double gap, int count) {
  if (count <= 0) return 0;
  for (int columns = count; columns > 1; --columns) {
    if (columns * cellWidth + (columns - 1) * gap <= width) return columns;
  }
  return 1;
}

double WorkSummaryColumns::leadingWidth(double width) const {
  return std::floor(leadingFraction * (width - gap));
}

double WorkSummaryColumns::trailingWidth(double width) const {
  const double rest = (width - gap) - leadingWidth(width);
  return rest > 0 ? rest : 0;
}

WorkSummaryColumns::Size WorkSummaryColumns::size(const std::vector<Child>& children,
                                                  std::optional<double> proposedWidth) const {
  if (children.size() != 2) return Size{};
  const Child& first = children[0];
  const Child& second = children[1];
  if (!proposedWidth) {
    return Size{gap + first.idealWidth + second.idealWidth, std::max(first.idealHeight, second.idealHeight)};
  }
  const double width = *proposedWidth;
  if (sideBySide(width)) {
    return Size{width, std::max(first.height(leadingWidth(width)), second.height(trailingWidth(width)))};
  }
  const double h1 = first.height(width);
  const double h2 = second.height(width);
  return Size{width, h1 + h2 + (h2 > 0 ? rowGap : 0)};
}

std::vector<WorkSummaryColumns::Rect> WorkSummaryColumns::place(const std::vector<Child>& children,
                                                                Rect bounds) const {
  if (children.size() != 2) return {};
  if (sideBySide(bounds.width)) {
    const double leading = leadingWidth(bounds.width);
    return {Rect{bounds.x, bounds.y, leading, bounds.height},
            Rect{bounds.x + leading + gap, bounds.y, trailingWidth(bounds.width), bounds.height}};
  }
  const double h1 = children[0].height(bounds.width);
  return {Rect{bounds.x, bounds.y, bounds.width, h1},
          Rect{bounds.x, bounds.y + h1 + rowGap, bounds.width, children[1].height(bounds.width)}};
}

std::vector<WorkSummaryColumns::Rect> workSummaryStripRects(const std::vector<double>& fractions,
                                                            double width, double height) {
  std::vector<WorkSummaryColumns::Rect> rects;
  rects.reserve(fractions.size());
  const double gaps = fractions.empty() ? 0 : 2.0 * static_cast<double>(fractions.size() - 1);
  const double shared = std::max(width - gaps, 0.0);
  double x = 0;
  for (const double fraction : fractions) {
    const double w = fraction * shared;
    rects.push_back(WorkSummaryColumns::Rect{x, 0, w, height});
    x += w + 2;
  }
  return rects;
}

}  // namespace orlune
