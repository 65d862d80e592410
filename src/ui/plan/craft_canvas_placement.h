#pragma once

#include <cstdint>
#include <vector>

#include "ui/plan/craft_canvas_block_model.h"

namespace orlune {

// Plan-canvas times are compared as display milliseconds: a display minute
// × 60,000 rounded half away from zero (not-a-number reads 0, values beyond
// the 64-bit range are held at its ends).
std::int64_t craftDisplayMilliseconds(double minute);

// What a lane of an overlap cluster holds: no proposed hold, or at least one.
enum class CraftCanvasLaneRole { structural, proposedHold };

// Where a timed block of a day stands: its lane within its overlap cluster,
// the cluster's lane count and the role of each of the cluster's lanes.
struct CraftCanvasPlacement {
  static constexpr double kLaneGap = 2;
  static constexpr double kHoldLaneCap = 68;
  static constexpr double kCompactMarkerLimit = 24;

  // The placed block, one of those handed to placements(); it must outlive
  // the placement.
  const CraftCanvasBlockModel* block = nullptr;
  int lane = 0;                                // 0 ≤ lane < laneCount
  int laneCount = 1;                           // of the cluster, at least 1
  std::vector<CraftCanvasLaneRole> laneRoles;  // one per lane

  // Compares the blocks by value, then lane, lane count and roles.
  bool operator==(const CraftCanvasPlacement& other) const;

  // Canvas order: display start, start, display end, id (code points), each
  // ascending; blocks equal in all four are not ordered.
  static bool precedes(const CraftCanvasBlockModel& a, const CraftCanvasBlockModel& b);

  // The placements of one day's timed blocks (any order; callers leave the
  // all-day ones out), every block once, in canvas order. A block shorter
  // than the minimum duration counts as that long (a negative minimum as 0),
  // so blocks drawn at the minimum height never overlap on screen.
  static std::vector<CraftCanvasPlacement> placements(const std::vector<const CraftCanvasBlockModel*>& blocks,
                                                      std::int64_t minimumDurationMs);
  static std::vector<CraftCanvasPlacement> placements(const std::vector<CraftCanvasBlockModel>& blocks,
                                                      std::int64_t minimumDurationMs);
  // The placements point into the blocks: temporary blocks would leave them dangling.
  static std::vector<CraftCanvasPlacement> placements(std::vector<CraftCanvasBlockModel>&& blocks,
                                                      std::int64_t minimumDurationMs) = delete;

  // Appends the placements of one overlap cluster (in canvas order), each
  // block in the lowest lane free at its start.
  static void packCluster(const std::vector<const CraftCanvasBlockModel*>& cluster,
                          std::int64_t minimumDurationMs, std::vector<CraftCanvasPlacement>& result);

  // The horizontal frame of a placement in a track of the given width, x from
  // the track's leading edge. Lanes share the width less 2 points between
  // neighbours; while the equal share is under 68 points a proposed hold's
  // lane takes up to 68 and the others share the rest.
  struct Frame {
    double x = 0;
    double width = 0;
    bool operator==(const Frame&) const = default;
  };
  static Frame frame(const CraftCanvasPlacement& placement, double trackWidth);

  // Whether a tile shows only its move number: a block beside a hold lane,
  // not in one and not a proposed hold itself, with a move number and a
  // frame narrower than 24 points.
  static bool usesCompactNumberedMarker(const CraftCanvasPlacement& placement, bool hasMoveNumber,
                                        double width);
};

}  // namespace orlune
