#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "database/records/block.h"

namespace orlune {

class DatabaseQueue;

// Finalises the day's pending attainment seeds in a write of its own and,
// when rows were inserted, raises the planning evidence revision in the same
// write. Returns the number of rows inserted. A failure rolls the write back
// (the seeds stay pending) and is thrown to the caller, never reported as 0.
std::int64_t finalizeAttainmentSeeds(DatabaseQueue& database, std::string_view day,
                                     const std::vector<Block>& blocks, std::int64_t now);

}  // namespace orlune
