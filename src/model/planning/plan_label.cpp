#include "model/planning/plan_label.h"

#include <algorithm>
#include <utility>

namespace orlune {

std::optional<std::int64_t> PlanBlockLabels::labelOf(std::string_view blockKey,
                                                     std::string_view calendarID) const {
  if (const auto own = assigned.find(std::string(blockKey)); own != assigned.end()) return own->second;
  if (cleared.contains(std::string(blockKey))) return std::nullopt;
  if (const auto calendar = byCalendar.find(std::string(calendarID)); calendar != byCalendar.end()) {
    return calendar->second;
  }
  return std::nullopt;
}

PlanBlockMatch PlanBlockMatch::of(const PlanLabelMatch& match,
                                  const std::map<std::string, std::int64_t>& streamIDsByAnchor) {
  PlanBlockMatch out;
  out.workType = match.workType;
  out.category = match.category;
  if (match.streamAnchor) {
    if (const auto found = streamIDsByAnchor.find(*match.streamAnchor); found != streamIDsByAnchor.end()) {
      out.streamID = found->second;
    } else {
      out.streamMissing = true;
    }
  }
  return out;
}

std::size_t PlanChartKey::hash() const {
  std::size_t seed = std::hash<int>{}(focusHolds_ ? 1 : 0);
  if (!focusHolds_)
    seed ^= std::hash<std::int64_t>{}(labelID_) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return seed;
}

PlanLabelChartRow PlanLabelChartRow::make(const PlanChartKey& key, const std::vector<PlanWeekBlock>& group,
                                          std::int64_t now) {
  std::vector<std::pair<std::int64_t, std::int64_t>> spans;
  spans.reserve(group.size());
  for (const auto& block : group) spans.emplace_back(block.start, block.end);
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<std::int64_t, std::int64_t>> joined;
  for (const auto& span : spans) {
    if (!joined.empty() && span.first <= joined.back().second) {
      joined.back().second = std::max(joined.back().second, span.second);
    } else {
      joined.push_back(span);
    }
  }
  PlanLabelChartRow row;
  row.key = key;
  for (const auto& [start, end] : joined) {
    row.plannedMs += end - start;
    row.elapsedMs += std::max<std::int64_t>(0, std::min(now, end) - start);
  }
  row.elapsedMs = std::min(row.elapsedMs, row.plannedMs);
  for (const auto& block : group) {
    if (block.fact) row.onPlanMs += block.fact->onPlanMs;
  }
  row.onPlanMs = std::min(row.onPlanMs, row.plannedMs);
  row.blocks = static_cast<std::int64_t>(group.size());
  return row;
}

std::vector<PlanLabelChartRow> PlanLabelChartRow::rows(const std::vector<PlanWeekBlock>& blocks,
                                                       std::int64_t now) {
  std::map<PlanChartKey, std::vector<PlanWeekBlock>> groups;
  for (const auto& block : blocks) {
    if (block.start < block.end) groups[block.key].push_back(block);
  }
  std::vector<PlanLabelChartRow> out;
  out.reserve(groups.size());
  for (const auto& [key, group] : groups) out.push_back(make(key, group, now));
  std::stable_sort(out.begin(), out.end(), [](const PlanLabelChartRow& a, const PlanLabelChartRow& b) {
    if (a.plannedMs != b.plannedMs) return a.plannedMs > b.plannedMs;
    return a.key < b.key;
  });
  return out;
}

std::optional<PlanBlockStatus> planBlockStatus(const PlanWeekBlock* block) {
  if (block == nullptr) return std::nullopt;
  if (!block->fact) return PlanBlockStatus::upcoming;
  if (block->fact->plannedMs < 1) return PlanBlockStatus::missed;
  const double ratio =
      static_cast<double>(block->fact->onPlanMs) / static_cast<double>(block->fact->plannedMs);
  if (ratio >= 0.5) return PlanBlockStatus::kept;
  if (ratio >= 0.1) return PlanBlockStatus::partly;
  return PlanBlockStatus::missed;
}

std::string_view planLabelFailureText(PlanLabelFailureCase failure) {
  switch (failure) {
    case PlanLabelFailureCase::emptyName:
      return "Give the label a name.";
    case PlanLabelFailureCase::duplicateName:
      return "There's already a label with this name.";
    case PlanLabelFailureCase::unknownLabel:
      return "This label was deleted.";
    case PlanLabelFailureCase::calendarTaken:
      return "Another label already stands for this calendar.";
  }
  return {};
}

}  // namespace orlune
