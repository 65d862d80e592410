#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orlune {

class Connection;

// The latest stored end of `blocks` (the largest end_ts over all rows, of any
// day), read from idx_blocks_end: one descent of the index whatever the
// length of the blocks. nullopt when the table is empty.
std::optional<std::int64_t> latestStoredBlockEnd(Connection& connection);

// The largest end_ts that is not after ceiling, from the same index. nullopt
// when no block ends by the ceiling.
std::optional<std::int64_t> latestStoredBlockEndAtOrBefore(Connection& connection, std::int64_t ceiling);

namespace latest_block_end_sql {
// The statements, for query-plan checks.
inline constexpr std::string_view kLatestEnd = "SELECT MAX(end_ts) FROM blocks";
inline constexpr std::string_view kLatestEndAtOrBefore = "SELECT MAX(end_ts) FROM blocks WHERE end_ts <= ?";
}  // namespace latest_block_end_sql

}  // namespace orlune
