#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "database/records/block.h"
#include "database/records/block_row.h"

namespace orlune {

class Connection;
class DatabaseQueue;

// The shared reads that turn stored `blocks` rows into Block values, each
// block on a site named after the site (a built-in brand, else the learned
// site name, else the domain). All but readDay run on the caller's
// connection; every database error reaches the caller unchanged.
namespace DayBlockReads {

// One Block per row that has an id, in the rows' order. Reads the whole
// site_identity table once per call, as every read below does. The reads
// below take the columns a Block is formed from by position, with the
// errors of BlockRow::decode.
std::vector<Block> fetchAll(std::vector<BlockRow> rows, Connection& connection);
// The day's blocks ordered by start, end and id.
std::vector<Block> fetchDay(Connection& connection, std::string_view day);
// The blocks of the days from first to last, both included, ordered by start
// only.
std::vector<Block> fetchDays(Connection& connection, std::string_view firstDay, std::string_view lastDay);
// The same blocks ordered by day, then start, end and id: the order of the
// day index, so that SQLite sorts no rows.
std::vector<Block> fetchDaysInDayOrder(Connection& connection, std::string_view firstDay,
                                       std::string_view lastDay);
// The blocks that overlap [start, end) (start before end, end after start),
// ordered by start only.
std::vector<Block> fetchOverlapping(Connection& connection, std::int64_t start, std::int64_t end);
// True when at least one block has the day key.
bool existsOnDay(Connection& connection, std::string_view day);
// fetchDay in a read of its own.
std::vector<Block> readDay(std::string_view day, DatabaseQueue& database);

}  // namespace DayBlockReads

}  // namespace orlune
