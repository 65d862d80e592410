#include "ui/plan/craft_content_model.h"

#include <algorithm>

#include "ui/plan/craft_week_timeline.h"

namespace orlune {

const CraftReviewGroupModel* CraftContentModel::groupAtCursor() const {
  if (reviewGroups.empty()) return nullptr;
  const auto last = static_cast<std::int64_t>(reviewGroups.size()) - 1;
  return &reviewGroups[static_cast<std::size_t>(std::clamp<std::int64_t>(cursor, 0, last))];
}

std::string CraftContentModel::initialSelectedDay() const {
  if (const CraftReviewGroupModel* group = groupAtCursor()) return group->sourceDay;
  if (!days.empty()) return days.front().day;
  return weekStart;
}

std::optional<std::string> CraftContentModel::currentReviewDay() const {
  if (mode.kind == CraftReviewMode::Kind::committed) return std::nullopt;
  if (const CraftReviewGroupModel* group = groupAtCursor()) return group->sourceDay;
  return std::nullopt;
}

std::set<std::int64_t> CraftContentModel::activeProposalIDs() const {
  if (mode.kind == CraftReviewMode::Kind::committed) return {};
  const CraftReviewGroupModel* group = groupAtCursor();
  if (group == nullptr) return {};
  return {group->proposalIDs.begin(), group->proposalIDs.end()};
}

std::map<std::int64_t, std::int64_t> CraftContentModel::moveNumbersByProposalID() const {
  std::map<std::int64_t, std::int64_t> numbers;
  for (const CraftReviewGroupModel& group : reviewGroups) {
    std::int64_t number = 0;
    for (std::int64_t id : group.moveProposalIDs) numbers[id] = ++number;
  }
  return numbers;
}

double CraftContentModel::estimatedHeight(bool extendedHeader, bool showsReview, double width) const {
  if (width >= 960) return craftWeekCanvasPreferredHeight(days) + (extendedHeader ? 40 : 0);
  const double header = extendedHeader ? 98 : 58;
  double tallest = 0;
  for (const CraftCanvasDayModel& day : days) {
    const double allDay = static_cast<double>(std::count_if(
        day.blocks.begin(), day.blocks.end(), [](const CraftCanvasBlockModel& b) { return b.isAllDay; }));
    const CraftWeekTimeline window = CraftWeekTimeline::make(day);
    const double minutes =
        static_cast<double>(std::max<std::int64_t>(window.endMinute - window.startMinute, 1));
    const double column = 28 * allDay + 8 * (allDay + 1) + 72 + std::max(56 * minutes / 60, 330.0);
    tallest = std::max(tallest, column);
  }
  const bool addsSideColumn = showsReview ? width < 620 : labelChart.has_value();
  return header + tallest + (addsSideColumn ? 384 : 0);
}

}  // namespace orlune
