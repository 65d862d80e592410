#include "database/queries/latest_block_end.h"

#include <limits>

#include "database/sql/connection.h"

namespace orlune {
namespace {

// a − b without leaving the 64-bit range.
std::int64_t saturatingSubtract(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_sub_overflow(a, b, &out)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  }
  return out;
}

}  // namespace

std::optional<std::int64_t> latestStoredBlockEnd(Connection& connection) {
  return connection.queryInt64(latest_block_end_sql::kLatestEnd);
}

std::optional<std::int64_t> latestStoredBlockEndAtOrBefore(Connection& connection, std::int64_t ceiling) {
  namespace sql = latest_block_end_sql;
  auto longest = connection.queryInt64(sql::kLongestBlock);
  if (!longest) return std::nullopt;  // no blocks
  const std::int64_t length = *longest > 0 ? *longest : 0;
  const std::int64_t surelyEnded = saturatingSubtract(ceiling, length);
  auto anchor = connection.queryInt64(sql::kLatestStartAtOrBefore, sqlArguments(surelyEnded));
  // Without a block that surely ends by the ceiling, every candidate starts
  // after ceiling − L.
  const std::int64_t lowest = anchor ? saturatingSubtract(*anchor, length) : surelyEnded;
  return connection.queryInt64(sql::kLatestEndInRange, sqlArguments(lowest, ceiling, ceiling));
}

}  // namespace orlune
