#include "ui/plan/craft_day_track_layout.h"

#include <algorithm>

#include "ui/plan/craft_canvas_placement.h"

namespace orlune {

namespace {
constexpr double kTrackInset = 3;
}  // namespace

std::optional<std::int64_t> craftMoveNumberOf(
    const CraftCanvasBlockModel& block, const std::map<std::int64_t, std::int64_t>& moveNumbersByProposalID) {
  if (!block.proposalID) return std::nullopt;
  const auto number = moveNumbersByProposalID.find(*block.proposalID);
  if (number == moveNumbersByProposalID.end()) return std::nullopt;
  return number->second;
}

bool craftIsActiveProposal(const CraftCanvasBlockModel& block,
                           const std::set<std::int64_t>& activeProposalIDs) {
  return block.proposalID && activeProposalIDs.count(*block.proposalID) > 0;
}

std::vector<CraftTrackTile> craftDayTrackTiles(
    const CraftCanvasDayModel& day, const CraftWeekTimeline& timeline, double width, double height,
    const std::set<std::int64_t>& activeProposalIDs,
    const std::map<std::int64_t, std::int64_t>& moveNumbersByProposalID) {
  std::vector<const CraftCanvasBlockModel*> timed;
  timed.reserve(day.blocks.size());
  for (const CraftCanvasBlockModel& block : day.blocks) {
    if (!block.isAllDay) timed.push_back(&block);
  }
  const auto placements = CraftCanvasPlacement::placements(timed, timeline.minimumVisualDurationMs(height));
  const double laneWidth = std::max(width - 2 * kTrackInset, 1.0);
  std::vector<CraftTrackTile> tiles;
  tiles.reserve(placements.size());
  for (const CraftCanvasPlacement& placement : placements) {
    const CraftCanvasBlockModel& block = *placement.block;
    const CraftCanvasPlacement::Frame lane = CraftCanvasPlacement::frame(placement, laneWidth);
    const double top = height * timeline.fraction(block.displayStartMinute);
    const double span = std::max(
        timeline.fraction(block.displayEndMinute) - timeline.fraction(block.displayStartMinute), 0.0);
    CraftTrackTile tile;
    tile.block = &block;
    tile.frame = {lane.x + kTrackInset, top, lane.width,
                  std::max(height * span, CraftWeekTimeline::kMinimumBlockHeight)};
    tile.moveNumber = craftMoveNumberOf(block, moveNumbersByProposalID);
    tile.isActiveProposal = craftIsActiveProposal(block, activeProposalIDs);
    tile.usesCompactNumberedMarker =
        CraftCanvasPlacement::usesCompactNumberedMarker(placement, tile.moveNumber.has_value(), lane.width);
    tiles.push_back(tile);
  }
  return tiles;
}

std::vector<PointF> craftDotPatternOrigins(double width, double height) {
  std::vector<PointF> dots;
  for (double y = 5; y < height; y += 8) {
    for (double x = 6; x < width; x += 8) dots.push_back({x, y});
  }
  return dots;
}

}  // namespace orlune
