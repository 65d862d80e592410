#include "ui/plan/craft_canvas_placement.h"

#include <algorithm>
#include <limits>

#include "base/rounding.h"

namespace orlune {

namespace {

// A block with its display milliseconds, computed once per placement pass.
struct PlacementKey {
  std::int64_t displayStart = 0;
  std::int64_t displayEnd = 0;
  const CraftCanvasBlockModel* block = nullptr;
};

PlacementKey placementKeyOf(const CraftCanvasBlockModel* block) {
  return {craftDisplayMilliseconds(block->displayStartMinute),
          craftDisplayMilliseconds(block->displayEndMinute), block};
}

bool placementKeyPrecedes(const PlacementKey& a, const PlacementKey& b) {
  if (a.displayStart != b.displayStart) return a.displayStart < b.displayStart;
  if (a.block->start != b.block->start) return a.block->start < b.block->start;
  if (a.displayEnd != b.displayEnd) return a.displayEnd < b.displayEnd;
  return a.block->id < b.block->id;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return sum;
}

std::int64_t effectiveEnd(const PlacementKey& key, std::int64_t minimumDurationMs) {
  return std::max(key.displayEnd, saturatingAdd(key.displayStart, minimumDurationMs));
}

void packPlacementKeys(const PlacementKey* first, const PlacementKey* last, std::int64_t minimumDurationMs,
                       std::vector<CraftCanvasPlacement>& result) {
  std::vector<std::int64_t> laneEnds;
  std::vector<bool> laneHoldsProposal;
  const std::size_t begin = result.size();
  for (const PlacementKey* key = first; key != last; ++key) {
    std::size_t lane = 0;
    while (lane < laneEnds.size() && laneEnds[lane] > key->displayStart) ++lane;
    if (lane == laneEnds.size()) {
      laneEnds.push_back(0);
      laneHoldsProposal.push_back(false);
    }
    laneEnds[lane] = effectiveEnd(*key, minimumDurationMs);
    if (key->block->state == CraftCanvasBlockState::proposedHold) laneHoldsProposal[lane] = true;
    CraftCanvasPlacement placement;
    placement.block = key->block;
    placement.lane = static_cast<int>(lane);
    result.push_back(std::move(placement));
  }
  std::vector<CraftCanvasLaneRole> roles;
  roles.reserve(laneEnds.size());
  for (bool holds : laneHoldsProposal) {
    roles.push_back(holds ? CraftCanvasLaneRole::proposedHold : CraftCanvasLaneRole::structural);
  }
  const int laneCount = std::max(static_cast<int>(laneEnds.size()), 1);
  for (std::size_t i = begin; i < result.size(); ++i) {
    result[i].laneCount = laneCount;
    result[i].laneRoles = roles;
  }
}

}  // namespace

std::int64_t craftDisplayMilliseconds(double minute) { return roundedMs(minute * 60'000.0); }

bool CraftCanvasPlacement::operator==(const CraftCanvasPlacement& other) const {
  const bool sameBlock =
      block == other.block || (block != nullptr && other.block != nullptr && *block == *other.block);
  return sameBlock && lane == other.lane && laneCount == other.laneCount && laneRoles == other.laneRoles;
}

bool CraftCanvasPlacement::precedes(const CraftCanvasBlockModel& a, const CraftCanvasBlockModel& b) {
  return placementKeyPrecedes(placementKeyOf(&a), placementKeyOf(&b));
}

std::vector<CraftCanvasPlacement> CraftCanvasPlacement::placements(
    const std::vector<const CraftCanvasBlockModel*>& blocks, std::int64_t minimumDurationMs) {
  minimumDurationMs = std::max<std::int64_t>(minimumDurationMs, 0);
  std::vector<PlacementKey> keys;
  keys.reserve(blocks.size());
  for (const CraftCanvasBlockModel* block : blocks) keys.push_back(placementKeyOf(block));
  std::stable_sort(keys.begin(), keys.end(), placementKeyPrecedes);
  std::vector<CraftCanvasPlacement> result;
  result.reserve(keys.size());
  std::size_t clusterStart = 0;
  std::int64_t clusterEnd = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0 && keys[i].displayStart < clusterEnd) {
      clusterEnd = std::max(clusterEnd, effectiveEnd(keys[i], minimumDurationMs));
      continue;
    }
    if (i > 0) packPlacementKeys(keys.data() + clusterStart, keys.data() + i, minimumDurationMs, result);
    clusterStart = i;
    clusterEnd = effectiveEnd(keys[i], minimumDurationMs);
  }
  if (!keys.empty()) {
    packPlacementKeys(keys.data() + clusterStart, keys.data() + keys.size(), minimumDurationMs, result);
  }
  return result;
}

std::vector<CraftCanvasPlacement> CraftCanvasPlacement::placements(
    const std::vector<CraftCanvasBlockModel>& blocks, std::int64_t minimumDurationMs) {
  std::vector<const CraftCanvasBlockModel*> pointers;
  pointers.reserve(blocks.size());
  for (const CraftCanvasBlockModel& block : blocks) pointers.push_back(&block);
  return placements(pointers, minimumDurationMs);
}

void CraftCanvasPlacement::packCluster(const std::vector<const CraftCanvasBlockModel*>& cluster,
                                       std::int64_t minimumDurationMs,
                                       std::vector<CraftCanvasPlacement>& result) {
  std::vector<PlacementKey> keys;
  keys.reserve(cluster.size());
  for (const CraftCanvasBlockModel* block : cluster) keys.push_back(placementKeyOf(block));
  packPlacementKeys(keys.data(), keys.data() + keys.size(), std::max<std::int64_t>(minimumDurationMs, 0),
                    result);
}

CraftCanvasPlacement::Frame CraftCanvasPlacement::frame(const CraftCanvasPlacement& placement,
                                                        double trackWidth) {
  const int n = std::max(placement.laneCount, 1);
  const double usable = std::max(trackWidth - kLaneGap * (n - 1), 0.0);
  const int holds = static_cast<int>(
      std::count(placement.laneRoles.begin(), placement.laneRoles.end(), CraftCanvasLaneRole::proposedHold));
  const double equal = usable / n;
  auto widthOf = [&](int lane) {
    if (holds == 0 || equal >= kHoldLaneCap) return equal;
    const double holdWidth = std::min(std::max(usable - kLaneGap * (n - holds), 0.0) / holds, kHoldLaneCap);
    const bool isHold =
        static_cast<std::size_t>(lane) < placement.laneRoles.size() &&
        placement.laneRoles[static_cast<std::size_t>(lane)] == CraftCanvasLaneRole::proposedHold;
    if (isHold) return holdWidth;
    return n - holds >= 1 ? std::max(usable - holdWidth * holds, 0.0) / (n - holds) : 0.0;
  };
  Frame out;
  out.x = kLaneGap * placement.lane;
  for (int lane = 0; lane < placement.lane; ++lane) out.x += widthOf(lane);
  out.width = widthOf(placement.lane);
  return out;
}

bool CraftCanvasPlacement::usesCompactNumberedMarker(const CraftCanvasPlacement& placement,
                                                     bool hasMoveNumber, double width) {
  if (placement.block != nullptr && placement.block->state == CraftCanvasBlockState::proposedHold)
    return false;
  const auto& roles = placement.laneRoles;
  if (std::find(roles.begin(), roles.end(), CraftCanvasLaneRole::proposedHold) == roles.end()) return false;
  const auto lane = static_cast<std::size_t>(placement.lane);
  if (lane < roles.size() && roles[lane] == CraftCanvasLaneRole::proposedHold) return false;
  return hasMoveNumber && width < kCompactMarkerLimit;
}

}  // namespace orlune
