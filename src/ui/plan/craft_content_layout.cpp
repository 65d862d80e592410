#include "ui/plan/craft_content_layout.h"

#include <algorithm>

namespace orlune {

namespace {

double craftSideColumnWidth(double ideal, CraftContentRenderingMode mode) {
  if (mode == CraftContentRenderingMode::staticGallery) return ideal;
  return std::clamp(ideal, 300.0, 420.0);
}

}  // namespace

CraftContentLayout craftContentLayout(double width, bool showsReview, CraftContentRenderingMode mode,
                                      bool hasLabelChart) {
  using Chart = CraftContentLayout::Chart;
  CraftContentLayout layout;
  layout.showsSideColumn = showsReview;
  if (width >= 960) {
    layout.kind = CraftContentLayout::Kind::wide;
    if (showsReview) {
      const double room = width - 12 - kCraftWeekCanvasMinimumWidth;
      layout.sideColumnWidth = mode == CraftContentRenderingMode::staticGallery
                                   ? 360
                                   : std::clamp(std::min(360.0, room), 300.0, 420.0);
    }
  } else if (showsReview && width >= 620) {
    layout.kind = CraftContentLayout::Kind::narrowSide;
    layout.sideColumnWidth = craftSideColumnWidth(std::min(0.48 * width, 360.0), mode);
  } else {
    layout.kind = CraftContentLayout::Kind::narrowStacked;
    if (showsReview) layout.sideColumnWidth = std::max(width, 0.0);
  }
  if (showsReview) {
    layout.chart = hasLabelChart ? Chart::firstInSideColumn : Chart::none;
    layout.columnBeside = layout.kind != CraftContentLayout::Kind::narrowStacked;
    layout.columnWidth = layout.sideColumnWidth;
  } else if (hasLabelChart) {
    const bool wide = layout.kind == CraftContentLayout::Kind::wide;
    layout.chart = wide ? Chart::besideCanvas : Chart::underDay;
    layout.columnBeside = wide;
    layout.columnWidth = wide ? 300 : std::max(width, 0.0);
  }
  return layout;
}

bool craftControlsFitOnOneLine(double available, double titleRowWidth, double filterBarWidth) {
  if (filterBarWidth <= 0) return true;
  return titleRowWidth + 20 + filterBarWidth <= available;
}

std::int64_t craftClampedCursor(const CraftContentModel& model) {
  const auto count = static_cast<std::int64_t>(model.reviewGroups.size());
  if (count == 0) return 0;
  return std::clamp<std::int64_t>(model.cursor, 0, count - 1);
}

bool craftAllChoicesSettled(const CraftContentModel& model) {
  return !model.reviewGroups.empty() && std::none_of(model.reviewGroups.begin(), model.reviewGroups.end(),
                                                     [](const CraftReviewGroupModel& group) {
                                                       return group.choice == CraftProposalChoice::pending;
                                                     });
}

}  // namespace orlune
