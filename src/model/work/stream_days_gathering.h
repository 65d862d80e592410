#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "database/days/local_day_resolver.h"
#include "model/work/ascending_day_keys.h"

namespace orlune {

class Calendar;
struct WorkRosterHistory;

// Each stream's days, gathered block by block in any order: a block's
// stored day, else the local day of its start. Runs of blocks of one
// stream skip the lookup.
class StreamDaysGathering {
 public:
  explicit StreamDaysGathering(const Calendar& calendar);

  void add(std::int64_t stream, std::optional<std::string_view> storedDay, std::int64_t start);

  // The days another gathering found, merged into each stream's.
  void absorb(StreamDaysGathering& other);

  // Each stream's first day and days, ascending, into `history`.
  void moveInto(WorkRosterHistory& history);

 private:
  std::unordered_map<std::int64_t, AscendingDayKeys> streams_;
  AscendingDayKeys* last_ = nullptr;
  std::int64_t lastID_ = 0;
  LocalDayResolver resolver_;
};

}  // namespace orlune
