#include "database/queries/latest_block_end.h"

#include "database/sql/connection.h"

namespace orlune {

std::optional<std::int64_t> latestStoredBlockEnd(Connection& connection) {
  return connection.queryInt64(latest_block_end_sql::kLatestEnd);
}

std::optional<std::int64_t> latestStoredBlockEndAtOrBefore(Connection& connection, std::int64_t ceiling) {
  return connection.queryInt64(latest_block_end_sql::kLatestEndAtOrBefore, sqlArguments(ceiling));
}

}  // namespace orlune
