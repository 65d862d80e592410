#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orlune {

class Connection;

// The latest stored end of `blocks` (the largest end_ts over all rows, of any
// day), read through indexes only so its cost does not grow with history:
// with M the latest start (idx_blocks_start) and L the longest block
// (idx_blocks_length), the block that ends last starts at or after
// maxEnd − L ≥ M − L, so only the blocks starting in [M − L, M] are read.
// nullopt when the table is empty.
std::optional<std::int64_t> latestStoredBlockEnd(Connection& connection);

// The largest end_ts that is not after ceiling, through the same indexes:
// with P the latest start at or before ceiling − L (such a block ends by the
// ceiling), the answer ends at or after P, so it starts at or after P − L.
// nullopt when no block ends by the ceiling.
std::optional<std::int64_t> latestStoredBlockEndAtOrBefore(Connection& connection, std::int64_t ceiling);

namespace latest_block_end_sql {
// The statements, for query-plan checks.
inline constexpr std::string_view kLatestEnd =
    "SELECT MAX(end_ts) FROM blocks WHERE start_ts >= "
    "(SELECT MAX(start_ts) FROM blocks) - (SELECT MAX(end_ts - start_ts) FROM blocks)";
inline constexpr std::string_view kLongestBlock = "SELECT MAX(end_ts - start_ts) FROM blocks";
inline constexpr std::string_view kLatestStartAtOrBefore =
    "SELECT MAX(start_ts) FROM blocks WHERE start_ts <= ?";
inline constexpr std::string_view kLatestEndInRange =
    "SELECT MAX(end_ts) FROM blocks WHERE start_ts >= ? AND start_ts <= ? AND end_ts <= ?";
}  // namespace latest_block_end_sql

}  // namespace orlune
