#include "stores/week_block_reads.h"

#include <algorithm>

#include "database/records/block_row.h"
#include "database/sql/connection.h"
#include "model/day/day_block_reads.h"

namespace orlune {

namespace {

bool weekBlockPrecedes(const Block& a, const Block& b) {
  if (a.start != b.start) return a.start < b.start;
  if (a.end != b.end) return a.end < b.end;
  return a.id < b.id;
}

}  // namespace

std::vector<Block> fetchWeekBlocks(Connection& db, std::string_view firstDay, std::string_view lastDay) {
  std::vector<BlockRow> rows;
  if (const auto count = db.queryInt64("SELECT COUNT(*) FROM blocks WHERE day >= ? AND day <= ?",
                                       sqlArguments(firstDay, lastDay)))
    rows.reserve(static_cast<std::size_t>(std::max<std::int64_t>(*count, 0)));
  db.forEach(
      "SELECT *\nFROM blocks\nWHERE day >= ? AND day <= ?\nORDER BY day ASC, start_ts ASC, end_ts ASC, id "
      "ASC",
      sqlArguments(firstDay, lastDay), [&](const Row& row) { rows.push_back(BlockRow::decode(row)); });
  std::vector<Block> blocks = DayBlockReads::fetchAll(std::move(rows), db);
  // Day by day the rows are already in start order; only blocks filed
  // under a day their start does not fall in (a change of zone) move. The
  // order is found on indices, so each block moves once.
  if (std::is_sorted(blocks.begin(), blocks.end(), weekBlockPrecedes)) return blocks;
  std::vector<std::size_t> order(blocks.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return weekBlockPrecedes(blocks[a], blocks[b]); });
  std::vector<Block> sorted;
  sorted.reserve(blocks.size());
  for (const std::size_t i : order) sorted.push_back(std::move(blocks[i]));
  return sorted;
}

}  // namespace orlune
