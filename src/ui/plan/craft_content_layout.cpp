#include "ui/plan/craft_content_layout.h"

#include <algorithm>

namespace orlune {

namespace {

double craftSideColumnWidth(double ideal, CraftContentRenderingMode mode) {
  if (mode == CraftContentRenderingMode::staticGallery) return ideal;
  return std::clamp(ideal, 300.0, 420.0);
}

}  // namespace

CraftContentLayout craftContentLayout(double width, bool showsReview, CraftContentRenderingMode mode) {
  CraftContentLayout layout;
  layout.showsSideColumn = showsReview;
  if (width >= 960) {
    layout.kind = CraftContentLayout::Kind::wide;
    if (showsReview) layout.sideColumnWidth = craftSideColumnWidth(360, mode);
    return layout;
  }
  if (showsReview && width >= 620) {
    layout.kind = CraftContentLayout::Kind::narrowSide;
    layout.sideColumnWidth = craftSideColumnWidth(std::min(0.48 * width, 360.0), mode);
    return layout;
  }
  layout.kind = CraftContentLayout::Kind::narrowStacked;
  if (showsReview) layout.sideColumnWidth = std::max(width, 0.0);
  return layout;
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
