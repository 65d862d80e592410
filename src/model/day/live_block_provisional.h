#pragma once

#include <cstdint>
#include <vector>

#include "database/records/block.h"
#include "database/records/live_block.h"

namespace orlune {

// The capture's open block as a provisional Block at `nowMs`: id 0, its end
// the earlier of the settled end and now but never before its start. Pure.
Block provisionalBlock(const LiveBlock& open, std::int64_t nowMs);

// The day's stored blocks (ordered by start, end and id) followed by the
// open block as a provisional Block; the stored blocks alone when the open
// block starts before the last stored block ends. Pure.
std::vector<Block> appendProvisional(std::vector<Block> stored, std::int64_t nowMs, const LiveBlock& open);

}  // namespace orlune
