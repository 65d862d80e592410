#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "database/records/block.h"

namespace orlune {

class StreamOwnershipSnapshot;

// Each stream's time over a period's blocks as StreamSummary::fetchWithTotals
// sums it from the same rows: every block with a thing counted whole (end
// minus start) for the stream that owned its thing over its span. None when
// a sum could pass the limits of its integer, where that query's saturating
// sums depend on the order it meets the rows in. Pure.
std::optional<std::unordered_map<std::int64_t, std::int64_t>> workRosterStreamTotals(
    const std::vector<Block>& blocks, const StreamOwnershipSnapshot& ownership);

}  // namespace orlune
