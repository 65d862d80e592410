#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/records/block.h"

namespace orlune {

class Connection;
class StreamOwnership;

// Forms the blocks of a day already read: touches no connection, so it may
// run on any thread.
using DayBlocksFormer = std::function<std::vector<Block>()>;

// The day model's rollup writer, as the upkeep of derived days uses it. Every
// call runs on the connection it is given, inside the caller's write, and
// throws the database error.
class DayRollupWriter {
 public:
  virtual ~DayRollupWriter() = default;
  // Recomputes and stores the day's rollup from its blocks (and, for a day
  // that is complete, rewrites its You-profile day facts); true when no
  // rollup was stored before or the stored one differed. Without an
  // ownership the writer loads one itself.
  virtual bool writeRollup(Connection& connection, const std::string& day, const std::vector<Block>& blocks,
                           std::int64_t nowMs, const Calendar& calendar,
                           const StreamOwnership* ownership) = 0;
  // writeRollup for each of the days, each day's blocks read by readBlocks
  // (on the calling thread) and formed by what it returns. An implementation
  // may read a day's inputs before it writes the earlier days, and form the
  // blocks and compute the rows of several days at once on other threads;
  // every read and write stays on the calling thread and its connection, and
  // the writes keep the days' order.
  virtual void writeRollups(Connection& connection, const std::vector<std::string>& days,
                            const std::function<DayBlocksFormer(const std::string&)>& readBlocks,
                            std::int64_t nowMs, const Calendar& calendar, const StreamOwnership* ownership) {
    for (const auto& day : days) writeRollup(connection, day, readBlocks(day)(), nowMs, calendar, ownership);
  }
  // Stores the day's credited and uncredited milliseconds under the ownership.
  virtual void updateCreditedMs(Connection& connection, const std::string& day,
                                const StreamOwnership& ownership) = 0;
  // Whether writeRollup of the day, now, rewrites its You-profile day facts
  // too, so that a caller about to rewrite them as well need not.
  virtual bool rewritesDayFacts(Connection& /*connection*/, const std::string& /*day*/, std::int64_t /*nowMs*/,
                                const Calendar& /*calendar*/) {
    return false;
  }
};

// The You profile's writer of one day's facts.
class YouProfileDayFactWriter {
 public:
  virtual ~YouProfileDayFactWriter() = default;
  // Derives and stores the day's facts, attributions and chapter facts.
  // Without an ownership the writer loads one itself.
  virtual void deriveAndSave(Connection& connection, const std::string& day, std::int64_t nowMs,
                             const Calendar& calendar, const StreamOwnership* ownership) = 0;
};

}  // namespace orlune
