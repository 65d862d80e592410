#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "ui/components/geometry.h"
#include "ui/plan/craft_canvas_day_model.h"
#include "ui/plan/craft_week_timeline.h"

namespace orlune {

// One tile of a day track: where its block is drawn and what it wears.
struct CraftTrackTile {
  const CraftCanvasBlockModel* block = nullptr;  // one of the day's blocks
  RectF frame;                                   // in the track's coordinates
  std::optional<std::int64_t> moveNumber;
  bool isActiveProposal = false;
  bool usesCompactNumberedMarker = false;

  bool operator==(const CraftTrackTile&) const = default;
};

// The tiles of a day's timed blocks in a track of width × height: lanes from
// the overlap packing with the minimum duration of 28 points, 3 points kept
// clear at each side, tops at the block's start and heights of at least 28
// points (the track clips what runs past its bottom). In placement order,
// later tiles drawn over earlier ones.
std::vector<CraftTrackTile> craftDayTrackTiles(
    const CraftCanvasDayModel& day, const CraftWeekTimeline& timeline, double width, double height,
    const std::set<std::int64_t>& activeProposalIDs,
    const std::map<std::int64_t, std::int64_t>& moveNumbersByProposalID);

// The tiles point into the day: a temporary day would leave them dangling.
std::vector<CraftTrackTile> craftDayTrackTiles(
    CraftCanvasDayModel&& day, const CraftWeekTimeline& timeline, double width, double height,
    const std::set<std::int64_t>& activeProposalIDs,
    const std::map<std::int64_t, std::int64_t>& moveNumbersByProposalID) = delete;

// The move number a block wears: its proposal's entry, if any.
std::optional<std::int64_t> craftMoveNumberOf(
    const CraftCanvasBlockModel& block, const std::map<std::int64_t, std::int64_t>& moveNumbersByProposalID);
// Whether a block is a proposal under review.
bool craftIsActiveProposal(const CraftCanvasBlockModel& block,
                           const std::set<std::int64_t>& activeProposalIDs);

// The dots of a proposed hold's fill in a w × h canvas: the top-left
// corners of 1.5-point dots every 8 points, from (6, 5).
std::vector<PointF> craftDotPatternOrigins(double width, double height);

}  // namespace orlune
