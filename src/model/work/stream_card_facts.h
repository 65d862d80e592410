#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/day/history_activity_share.h"

namespace orlune {

class Calendar;
class StreamOwnershipSnapshot;
class WorkBlockOwners;
struct Block;

// What the Streams page shows about one stream for a period: its time, days,
// applications, websites and activities, and how the time splits over its
// items and their page titles. `firstDay` and `allObservationDays` speak of
// the stream's whole history; the period's read fills them from its own
// blocks and the whole-history read completes them.
struct StreamCardFacts {
  int appCount = 0;   // distinct applications among the period's blocks
  int siteCount = 0;  // distinct websites among them
  std::int64_t totalMs = 0;
  std::vector<std::string> observationDays;  // days of the period with a block, ascending
  std::optional<std::string> firstDay;
  std::optional<std::string> lastDay;  // latest period day; absent without period blocks
  std::vector<std::string> allObservationDays;
  std::vector<HistoryActivityShare> activities;
  std::map<std::int64_t, std::int64_t> itemMs;                              // thing id → ms in the period
  std::map<std::int64_t, std::map<std::string, std::int64_t>> itemTitleMs;  // thing → trimmed title → ms

  bool operator==(const StreamCardFacts&) const = default;

  // The facts of every stream that owns a block of the given list (any
  // order). Each block goes whole to the stream that owns its thing over the
  // block's own span; blocks without a thing or an owner, and blocks whose
  // day (stored, else the local day of its start in the calendar) is after
  // the end day, count for nothing. Blocks before the start day only move
  // `firstDay` and `allObservationDays`. Pure; never fails.
  static std::map<std::int64_t, StreamCardFacts> byStream(const std::vector<Block>& blocks,
                                                          const StreamOwnershipSnapshot& ownership,
                                                          std::string_view startDay, std::string_view endDay,
                                                          const Calendar& calendar);
  // The same with the blocks' owners looked up beforehand.
  static std::map<std::int64_t, StreamCardFacts> byStream(const std::vector<Block>& blocks,
                                                          const WorkBlockOwners& owners,
                                                          std::string_view startDay, std::string_view endDay,
                                                          const Calendar& calendar);
};

// The card facts of byStream built one owned block at a time, for walks that
// build other figures from the same blocks.
class StreamCardFactsBuilder {
 public:
  // denseThingIdLimit: that of the blocks to come (see stream_thing_index.h).
  StreamCardFactsBuilder(std::string_view startDay, std::string_view endDay,
                         std::optional<std::int64_t> denseThingIdLimit);
  ~StreamCardFactsBuilder();
  StreamCardFactsBuilder(const StreamCardFactsBuilder&) = delete;
  StreamCardFactsBuilder& operator=(const StreamCardFactsBuilder&) = delete;

  // A block its stream owns, with its day (stored, else local).
  void add(const Block& block, std::int64_t stream, std::string_view day);
  // The same with the number of the block's (stream, thing) pair in an
  // index the caller keeps over the same blocks (a StreamThingIndex), for
  // walks that number the pairs once for several builders. A builder is
  // fed through one of the two only.
  void add(const Block& block, std::int64_t stream, std::string_view day, std::size_t pair);
  // The same for walks that know where the days of their blocks change:
  // the day of the blocks added next, until the next call (a call for the
  // day of the last is a no-op), then the blocks without their day.
  void enterDay(std::string_view day);
  void add(const Block& block, std::int64_t stream, std::size_t pair);
  // Once, after the last block.
  std::map<std::int64_t, StreamCardFacts> finish();

 private:
  void addItem(const Block& block, std::int64_t stream, std::size_t pair);
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace orlune
