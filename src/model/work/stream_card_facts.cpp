#include "model/work/stream_card_facts.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "base/calendar.h"
#include "base/unicode_text.h"
#include "database/days/local_day_resolver.h"
#include "database/records/block.h"
#include "model/day/history_block_aggregation.h"
#include "model/streams/stream_ownership.h"
#include "model/work/ascending_day_keys.h"
#include "model/work/block_day.h"
#include "model/work/stream_facts_tally.h"
#include "model/work/stream_thing_index.h"
#include "model/work/work_block_owners.h"

namespace orlune {

// Named rather than anonymous: the builder's state holds them.
namespace stream_card_facts_parts {

struct StreamFactsAccumulator {
  std::optional<std::string> earliestDay;
  AscendingDayKeys allDays;
  AscendingDayKeys periodDays;
  std::optional<std::string> latestDay;
  StreamFactsTally tally;  // of the period's blocks
  // The day run (see the builder's state) of the last block added: blocks
  // of the same day leave the days as they are.
  std::uint64_t lastDayRun = 0;
};

// One item of one stream: its stream's accumulator and, in the period, its
// time and its page titles, with the last title met (runs of blocks under
// one title skip the lookup).
struct StreamFactsItem {
  StreamFactsAccumulator* stream = nullptr;  // none until the item's first block
  std::int64_t streamID = 0;
  std::int64_t thing = 0;
  bool inPeriod = false;
  std::int64_t ms = 0;
  std::unique_ptr<HistoryBlockAggregation::TextMap<std::int64_t>> titles;
  std::string lastTitle;
  std::int64_t* lastTitleMs = nullptr;
  StreamFactsTexts::ItemMemo texts;
};

}  // namespace stream_card_facts_parts

using namespace stream_card_facts_parts;

std::map<std::int64_t, StreamCardFacts> StreamCardFacts::byStream(const std::vector<Block>& blocks,
                                                                  const StreamOwnershipSnapshot& ownership,
                                                                  std::string_view startDay,
                                                                  std::string_view endDay,
                                                                  const Calendar& calendar) {
  return byStream(blocks, WorkBlockOwners(blocks, ownership), startDay, endDay, calendar);
}

std::map<std::int64_t, StreamCardFacts> StreamCardFacts::byStream(const std::vector<Block>& blocks,
                                                                  const WorkBlockOwners& owners,
                                                                  std::string_view startDay,
                                                                  std::string_view endDay,
                                                                  const Calendar& calendar) {
  StreamCardFactsBuilder builder(startDay, endDay, owners.denseThingIdLimit());
  LocalDayResolver resolver(calendar);
  for (std::size_t blockAt = 0; blockAt < blocks.size(); ++blockAt) {
    if (!owners.owned(blockAt)) continue;
    const Block& block = blocks[blockAt];
    const std::string_view day = blockDay(block, resolver);
    builder.add(block, owners.stream(blockAt), day);
  }
  return builder.finish();
}

struct StreamCardFactsBuilder::State {
  std::string startDay;
  std::string endDay;
  std::unordered_map<std::int64_t, StreamFactsAccumulator> streams;
  StreamFactsTexts texts;
  StreamThingIndex itemIndex;
  std::vector<StreamFactsItem> items;  // by the index's pair number
  // Runs of blocks of one item skip the item lookup.
  std::size_t lastItem = SIZE_MAX;
  std::int64_t lastItemStream = 0;
  std::int64_t lastItemThing = 0;
  // Runs of blocks of one day: the run's number (from 1) and its day, and
  // where the day falls against the bounds.
  std::uint64_t dayRun = 0;
  std::string runDay;
  bool runAfterEnd = false;
  bool runBeforeStart = false;

  explicit State(std::optional<std::int64_t> denseThingIdLimit) : itemIndex(denseThingIdLimit) {}

  // Whether the day of the next block is after the end day.
  bool enterDay(std::string_view day) {
    if (dayRun == 0 || day != runDay) {
      ++dayRun;
      runDay.assign(day);
      runAfterEnd = day > endDay;
      runBeforeStart = day < startDay;
    }
    return runAfterEnd;
  }
};

StreamCardFactsBuilder::StreamCardFactsBuilder(std::string_view startDay, std::string_view endDay,
                                               std::optional<std::int64_t> denseThingIdLimit)
    : state_(std::make_unique<State>(denseThingIdLimit)) {
  state_->startDay = std::string(startDay);
  state_->endDay = std::string(endDay);
}

StreamCardFactsBuilder::~StreamCardFactsBuilder() = default;

void StreamCardFactsBuilder::add(const Block& block, std::int64_t stream, std::string_view day) {
  State& s = *state_;
  if (s.enterDay(day)) return;
  if (s.lastItem == SIZE_MAX || s.lastItemThing != *block.thingID || s.lastItemStream != stream) {
    s.lastItem = s.itemIndex.find(stream, *block.thingID).first;
    s.lastItemStream = stream;
    s.lastItemThing = *block.thingID;
  }
  addItem(block, stream, s.lastItem);
}

void StreamCardFactsBuilder::add(const Block& block, std::int64_t stream, std::string_view day,
                                 std::size_t pair) {
  enterDay(day);
  add(block, stream, pair);
}

void StreamCardFactsBuilder::enterDay(std::string_view day) { state_->enterDay(day); }

void StreamCardFactsBuilder::add(const Block& block, std::int64_t stream, std::size_t pair) {
  if (state_->runAfterEnd) return;
  addItem(block, stream, pair);
}

void StreamCardFactsBuilder::addItem(const Block& block, std::int64_t stream, std::size_t pair) {
  State& s = *state_;
  const std::string_view day = s.runDay;
  if (pair >= s.items.size()) s.items.resize(std::max(pair + 1, 2 * s.items.size()));
  StreamFactsItem& item = s.items[pair];
  if (item.stream == nullptr) {
    item.stream = &s.streams[stream];
    item.streamID = stream;
    item.thing = *block.thingID;
  }
  StreamFactsAccumulator& acc = *item.stream;
  const bool newDay = acc.lastDayRun != s.dayRun;
  acc.lastDayRun = s.dayRun;
  if (newDay) {
    if (!acc.earliestDay || day < *acc.earliestDay) acc.earliestDay = std::string(day);
    acc.allDays.add(day);
  }
  if (s.runBeforeStart) return;
  const std::uint32_t activity = s.texts.activityOf(block, item.texts);
  acc.tally.add(block, activity, s.texts.contributorOf(block, item.texts));
  if (newDay) {
    acc.periodDays.add(day);
    if (!acc.latestDay || day > *acc.latestDay) acc.latestDay = std::string(day);
  }
  item.inPeriod = true;
  item.ms += block.durationMs;
  if (block.entity) {
    std::string storage;
    const std::string_view title = trimWhitespaceAndNewlines(*block.entity, storage);
    if (!title.empty()) {
      if (item.lastTitleMs == nullptr || item.lastTitle != title) {
        if (!item.titles) item.titles = std::make_unique<HistoryBlockAggregation::TextMap<std::int64_t>>();
        auto found = item.titles->find(title);
        if (found == item.titles->end()) found = item.titles->emplace(std::string(title), 0).first;
        item.lastTitle.assign(title);
        item.lastTitleMs = &found->second;
      }
      *item.lastTitleMs += block.durationMs;
    }
  }
}

std::map<std::int64_t, StreamCardFacts> StreamCardFactsBuilder::finish() {
  State& s = *state_;
  std::map<std::int64_t, StreamCardFacts> result;
  for (auto& [streamID, acc] : s.streams) {
    StreamCardFacts facts;
    const StreamFactsTally& tally = acc.tally;
    facts.siteCount = tally.siteCount();
    facts.appCount = tally.appCount();
    facts.totalMs = tally.totalMs();
    facts.observationDays = acc.periodDays.take();
    facts.allObservationDays = acc.allDays.take();
    facts.firstDay = std::move(acc.earliestDay);
    facts.lastDay = std::move(acc.latestDay);
    facts.activities = tally.activityShares(s.texts);
    result.emplace(streamID, std::move(facts));
  }
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    if (!s.items[i].inPeriod) continue;
    StreamCardFacts& facts = result[s.items[i].streamID];
    facts.itemMs.emplace(s.items[i].thing, s.items[i].ms);
    if (s.items[i].titles) {
      facts.itemTitleMs.emplace(s.items[i].thing, std::map<std::string, std::int64_t>(
                                                      s.items[i].titles->begin(), s.items[i].titles->end()));
    }
  }
  return result;
}

}  // namespace orlune
