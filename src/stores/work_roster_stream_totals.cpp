#include "stores/work_roster_stream_totals.h"

#include "model/streams/stream_ownership.h"

namespace orlune {

std::optional<std::unordered_map<std::int64_t, std::int64_t>> workRosterStreamTotals(
    const std::vector<Block>& blocks, const StreamOwnershipSnapshot& ownership) {
  struct Sum {
    std::int64_t total = 0;
    unsigned __int128 magnitude = 0;  // of every length added: no partial sum passes it
  };
  std::unordered_map<std::int64_t, Sum> sums;
  for (const Block& block : blocks) {
    if (!block.thingID) continue;
    const std::optional<std::int64_t> owner = ownership.owner(*block.thingID, block.start, block.end);
    if (!owner) continue;
    std::int64_t length = 0;
    if (__builtin_sub_overflow(block.end, block.start, &length)) return std::nullopt;
    Sum& sum = sums[*owner];
    sum.magnitude += length < 0 ? static_cast<unsigned __int128>(-static_cast<__int128>(length))
                                : static_cast<unsigned __int128>(length);
    if (sum.magnitude > static_cast<unsigned __int128>(INT64_MAX)) return std::nullopt;
    sum.total += length;
  }
  std::unordered_map<std::int64_t, std::int64_t> totals;
  totals.reserve(sums.size());
  for (const auto& [stream, sum] : sums) totals.emplace(stream, sum.total);
  return totals;
}

}  // namespace orlune
