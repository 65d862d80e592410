#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "database/records/block.h"
#include "database/records/live_block.h"

namespace orlune {

// A day's stored blocks with capture's open block composed in.
struct LiveBlockComposition {
  std::vector<Block> blocks;
  std::optional<Block> current;  // the open block as composed, when it was added
  bool operator==(const LiveBlockComposition&) const = default;

  // Stored blocks ordered by start, end and id. An open block that starts
  // before the last stored block ends overlaps what was written and is left
  // out; otherwise it is appended last, as it stands at `nowMs`. Pure.
  static LiveBlockComposition compose(std::vector<Block> stored, std::int64_t nowMs, const LiveBlock& open);
  // The block `compose` would append after `stored`, or none; copies nothing.
  static std::optional<Block> appendedOpenBlock(const std::vector<Block>& stored, std::int64_t nowMs,
                                                const LiveBlock& open);
};

// The open block as a Block at `nowMs`: id 0, its end the earlier of the
// settled end and now but never before its start.
Block liveBlockAsBlock(const LiveBlock& open, std::int64_t nowMs);

}  // namespace orlune
