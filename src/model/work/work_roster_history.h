#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/streams/stream_ownership.h"
#include "model/work/work_history_rows.h"
#include "model/work/work_item_icon.h"
#include "model/work/work_item_icons.h"
#include "model/work/work_roster_activity.h"
#include "model/work/work_roster_snapshot.h"

namespace orlune {

class Calendar;

// The identity of a whole-history read: the period's first day, the
// ownership the period was attributed with, and the number of blocks before
// that day with the earliest of their days. A new key (the day rolls over,
// another period, relinking, an edit, older blocks deleted) needs a new
// read; blocks recorded within the period leave it as it is.
struct WorkRosterHistoryKey {
  std::string startDay;
  std::shared_ptr<const StreamOwnershipSnapshot> ownership;  // compared by value
  std::int64_t olderBlockCount = 0;
  std::optional<std::string> earliestOlderDay;

  bool operator==(const WorkRosterHistoryKey& other) const;
};

// What the blocks before a period tell about its streams: each stream's
// first day and days, each item's latest icon, and the items' activity.
struct WorkRosterHistory {
  WorkRosterHistoryKey key;
  std::map<std::int64_t, std::string> firstDayByStream;
  std::map<std::int64_t, std::vector<std::string>> daysByStream;  // ascending
  WorkItemIcons itemIcons;
  // The start of the block each item's icon came from, by ascending thing
  // (a list: a long history has a hundred thousand items).
  std::vector<std::pair<std::int64_t, std::int64_t>> iconStarts;
  std::map<std::int64_t, std::vector<WorkRosterActivity>> activity;

  bool operator==(const WorkRosterHistory&) const = default;

  // The start of the block a thing's icon came from; none without an icon.
  std::optional<std::int64_t> iconStart(std::int64_t thing) const;

  // Over the blocks before the key's start day (a block counts for the
  // stream that owns its thing over its own span; its day is its stored
  // day, else the local day of its start). Pure; never fails.
  static WorkRosterHistory build(const std::vector<Block>& blocks, const StreamOwnershipSnapshot& ownership,
                                 const std::map<std::int64_t, std::string>& labels, WorkRosterHistoryKey key,
                                 const Calendar& calendar);
  // The same over the blocks in narrow form (WorkHistoryRows::of gives
  // equal rows for the same blocks): the form the store reads the whole
  // history in. Past about `rowsPerWalk` rows the walk is shared out by
  // thing over up to four threads.
  static constexpr std::size_t kRowsPerWalk = 100'000;
  static WorkRosterHistory build(const WorkHistoryRows& rows, const StreamOwnershipSnapshot& ownership,
                                 const std::map<std::int64_t, std::string>& labels, WorkRosterHistoryKey key,
                                 const Calendar& calendar, std::size_t rowsPerWalk = kRowsPerWalk);
};

// The whole-history days of the last complete snapshot, kept to bridge the
// time until the next whole-history read arrives.
struct WorkRosterWholeHistoryDays {
  std::map<std::int64_t, std::vector<std::string>> daysByStream;  // ascending
  std::string throughDay;                                         // the last day the lists cover

  bool operator==(const WorkRosterWholeHistoryDays&) const = default;

  // Every stream's non-empty whole-history days of a snapshot.
  static WorkRosterWholeHistoryDays keptFrom(const WorkRosterSnapshot& snapshot, std::string throughDay);

  // The days before a start day, when the kept days reach the day before it
  // (none otherwise); streams left without a day are dropped.
  std::optional<std::map<std::int64_t, std::vector<std::string>>> daysBefore(std::string_view startDay) const;
};

// The result of one period read: the period's snapshot (without item
// icons), each item's latest icon sighting in the period, and the key of
// the whole-history read it needs (none for all time).
struct WorkRosterPeriodRead {
  WorkRosterSnapshot snapshot;
  std::map<std::int64_t, WorkItemIconSighting> iconSightings;
  std::optional<WorkRosterHistoryKey> historyKey;

  bool operator==(const WorkRosterPeriodRead&) const = default;

  // The snapshot to publish: the period's icons; then, with a history of
  // the same start day, first days, earlier days, icons and activity
  // completed from it; else, with kept days that reach the period, first
  // days and earlier days from them; else no whole-history facts at all.
  WorkRosterSnapshot applyingHistory(const WorkRosterHistory* history,
                                     const WorkRosterWholeHistoryDays* keptDays) const;
};

// The day before a day key (in the fixed label calendar); nothing for text
// that is not a day key.
std::optional<std::string> workRosterDayBefore(std::string_view day);

}  // namespace orlune
