#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "model/streams/stream_summary.h"

namespace orlune {

class Connection;
class StreamOwnershipSnapshot;

// Each day's stream totals (StreamSummary::totalsOf over the one day), kept
// between reads while the day's block revision (block_focus_revisions) and
// the ownership they were added up under hold: a week's totals, read again
// after each new block of one of its days, then read only that day instead
// of the whole week. What a write transaction reads is never kept. Safe from
// any thread.
class StreamDayTotalsCache {
 public:
  // StreamSummary::totalsOf(db, fromDay, toDay, *ownership), with the
  // totals of `day` given (the caller's read of that one day, in the same
  // transaction, under the same ownership) and the other days' taken from
  // what is kept where they are unchanged. Throws the database error.
  StreamSummary::Totals rangeTotals(Connection& db, std::string_view fromDay, std::string_view toDay,
                                    std::string_view day, const StreamSummary::Totals& dayTotals,
                                    const std::shared_ptr<const StreamOwnershipSnapshot>& ownership);

  void clear();
  // How many days' blocks the last rangeTotals read (every day of the range
  // when it read them all in one pass).
  std::size_t daysReadByLast() const;

 private:
  struct Day {
    std::int64_t revision = 0;
    StreamSummary::Totals totals;
  };
  mutable std::mutex mutex_;
  std::shared_ptr<const StreamOwnershipSnapshot> ownership_;  // the kept days' ownership
  std::map<std::string, Day, std::less<>> days_;
  std::size_t daysReadByLast_ = 0;
};

}  // namespace orlune
