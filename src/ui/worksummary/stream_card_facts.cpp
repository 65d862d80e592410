#include "ui/worksummary/stream_card_facts.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "base/calendar.h"
#include "base/unicode_text.h"
#include "database/days/local_day_resolver.h"
#include "database/records/block.h"
#include "model/streams/stream_ownership.h"
#include "ui/history/day/history_block_aggregation.h"
#include "ui/worksummary/ascending_day_keys.h"
#include "ui/worksummary/stream_thing_index.h"

namespace orlune {

namespace {

struct StreamFactsAccumulator {
  std::optional<std::string> earliestDay;
  AscendingDayKeys allDays;
  AscendingDayKeys periodDays;
  std::optional<std::string> latestDay;
  HistoryBlockAggregation aggregation{false};  // of the period's blocks
};

// One item of one stream in the period: its time and its page titles, with
// the last title met (runs of blocks under one title skip the lookup).
struct StreamFactsItem {
  std::int64_t ms = 0;
  std::unique_ptr<HistoryBlockAggregation::TextMap<std::int64_t>> titles;
  std::string lastTitle;
  std::int64_t* lastTitleMs = nullptr;
};

}  // namespace

std::map<std::int64_t, StreamCardFacts> StreamCardFacts::byStream(const std::vector<Block>& blocks,
                                                                  const StreamOwnershipSnapshot& ownership,
                                                                  std::string_view startDay,
                                                                  std::string_view endDay,
                                                                  const Calendar& calendar) {
  std::unordered_map<std::int64_t, StreamFactsAccumulator> streams;
  LocalDayResolver resolver(calendar);
  std::string computedDay;
  StreamThingIndex itemIndex(blocks);
  std::vector<StreamFactsItem> items;            // by the index's pair number
  StreamFactsAccumulator* lastStream = nullptr;  // runs of blocks of one stream skip the lookup
  std::int64_t lastStreamID = 0;
  for (const Block& block : blocks) {
    if (!block.thingID) continue;
    const auto stream = ownership.owner(*block.thingID, block.start, block.end);
    if (!stream) continue;
    std::string_view day;
    if (block.day) {
      day = *block.day;
    } else {
      computedDay = resolver.dayKey(block.start);
      day = computedDay;
    }
    if (day > endDay) continue;
    if (lastStream == nullptr || lastStreamID != *stream) {
      lastStream = &streams[*stream];
      lastStreamID = *stream;
    }
    StreamFactsAccumulator& acc = *lastStream;
    if (!acc.earliestDay || day < *acc.earliestDay) acc.earliestDay = std::string(day);
    acc.allDays.add(day);
    if (day < startDay) continue;
    acc.aggregation.add(block);
    acc.periodDays.add(day);
    if (!acc.latestDay || day > *acc.latestDay) acc.latestDay = std::string(day);
    const auto [itemAt, created] = itemIndex.find(*stream, *block.thingID);
    if (created) items.emplace_back();
    StreamFactsItem& item = items[itemAt];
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

  std::map<std::int64_t, StreamCardFacts> result;
  for (auto& [streamID, acc] : streams) {
    StreamCardFacts facts;
    const HistoryBlockAggregation& aggregation = acc.aggregation;
    facts.siteCount = static_cast<int>(aggregation.browsers().size());
    facts.appCount = static_cast<int>(aggregation.apps().size());
    facts.totalMs = aggregation.totalMs();
    facts.observationDays = acc.periodDays.take();
    facts.allObservationDays = acc.allDays.take();
    facts.firstDay = std::move(acc.earliestDay);
    facts.lastDay = std::move(acc.latestDay);
    facts.activities = aggregation.activityShares();
    result.emplace(streamID, std::move(facts));
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    StreamCardFacts& facts = result[itemIndex.stream(i)];
    facts.itemMs.emplace(itemIndex.thing(i), items[i].ms);
    if (items[i].titles) {
      facts.itemTitleMs.emplace(itemIndex.thing(i), std::map<std::string, std::int64_t>(
                                                        items[i].titles->begin(), items[i].titles->end()));
    }
  }
  return result;
}

}  // namespace orlune
