#include "stores/week_block_reads.h"

#include <algorithm>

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
  std::vector<Block> blocks = DayBlockReads::fetchDaysInDayOrder(db, firstDay, lastDay);
  // Day by day the rows are already in start order; only blocks filed
  // under a day their start does not fall in (a change of zone) move. The
  // order is found on indices and applied in place, cycle by cycle, so no
  // second list of blocks is allocated.
  if (std::is_sorted(blocks.begin(), blocks.end(), weekBlockPrecedes)) return blocks;
  std::vector<std::size_t> order(blocks.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return weekBlockPrecedes(blocks[a], blocks[b]); });
  for (std::size_t first = 0; first < order.size(); ++first) {
    if (order[first] == first) continue;
    Block held = std::move(blocks[first]);
    std::size_t at = first;
    while (order[at] != first) {
      const std::size_t from = order[at];
      blocks[at] = std::move(blocks[from]);
      order[at] = at;
      at = from;
    }
    blocks[at] = std::move(held);
    order[at] = at;
  }
  return blocks;
}

}  // namespace orlune
