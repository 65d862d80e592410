#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "database/sql/connection.h"

namespace orlune {

// One block as ownership sees it: its thing, its span and its day.
struct BlockSpanRow {
  std::int64_t thingID = 0;
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;
  std::string_view day;  // valid only during the visit
};

// Runs a query whose rows are (thing_id, start_ts, end_ts, day) and visits
// each row; a row with a NULL or wrongly typed value is passed over.
void forEachBlockSpan(Connection& db, std::string_view sql, const SqlArguments& arguments,
                      const std::function<void(const BlockSpanRow&)>& visit);

}  // namespace orlune
