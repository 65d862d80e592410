#pragma once

#include <string_view>
#include <vector>

#include "database/records/block.h"

namespace orlune {

class Connection;

// The blocks of the days from firstDay to lastDay, both included, ordered by
// start (ties by end, then id), read in the day index's order so that SQLite
// sorts no rows. Runs on the caller's connection; throws the database error.
std::vector<Block> fetchWeekBlocks(Connection& db, std::string_view firstDay, std::string_view lastDay);

}  // namespace orlune
