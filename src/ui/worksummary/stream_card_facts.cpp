#include "ui/worksummary/stream_card_facts.h"

#include <set>
#include <unordered_map>

#include "base/calendar.h"
#include "base/unicode_text.h"
#include "database/days/local_day_resolver.h"
#include "database/records/block.h"
#include "model/streams/stream_ownership.h"
#include "ui/history/day/history_block_aggregation.h"

namespace orlune {

namespace {

struct StreamFactsAccumulator {
  std::optional<std::string> earliestDay;
  std::set<std::string, std::less<>> allDays;
  std::set<std::string, std::less<>> periodDays;
  std::optional<std::string> latestDay;
  std::vector<const Block*> periodBlocks;
  std::map<std::int64_t, std::int64_t> itemMs;
  std::map<std::int64_t, std::map<std::string, std::int64_t, std::less<>>> itemTitleMs;
  std::string lastAllDay;  // skips the set lookups for a run of blocks of one day
  std::string lastPeriodDay;
};

void addDayOnce(std::set<std::string, std::less<>>& days, std::string& last, std::string_view day) {
  if (!last.empty() && last == day) return;
  if (days.find(day) == days.end()) days.emplace(day);
  last.assign(day);
}

}  // namespace

std::map<std::int64_t, StreamCardFacts> StreamCardFacts::byStream(const std::vector<Block>& blocks,
                                                                  const StreamOwnershipSnapshot& ownership,
                                                                  std::string_view startDay,
                                                                  std::string_view endDay,
                                                                  const Calendar& calendar) {
  std::unordered_map<std::int64_t, StreamFactsAccumulator> streams;
  LocalDayResolver resolver(calendar);
  std::string computedDay;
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
    StreamFactsAccumulator& acc = streams[*stream];
    if (!acc.earliestDay || day < *acc.earliestDay) acc.earliestDay = std::string(day);
    addDayOnce(acc.allDays, acc.lastAllDay, day);
    if (day < startDay) continue;
    acc.periodBlocks.push_back(&block);
    addDayOnce(acc.periodDays, acc.lastPeriodDay, day);
    if (!acc.latestDay || day > *acc.latestDay) acc.latestDay = std::string(day);
    acc.itemMs[*block.thingID] += block.durationMs;
    if (block.entity) {
      std::string storage;
      const std::string_view title = trimWhitespaceAndNewlines(*block.entity, storage);
      if (!title.empty()) {
        auto& titles = acc.itemTitleMs[*block.thingID];
        auto found = titles.find(title);
        if (found == titles.end()) {
          titles.emplace(std::string(title), block.durationMs);
        } else {
          found->second += block.durationMs;
        }
      }
    }
  }

  std::map<std::int64_t, StreamCardFacts> result;
  for (auto& [streamID, acc] : streams) {
    StreamCardFacts facts;
    HistoryBlockAggregation aggregation(false);
    for (const Block* block : acc.periodBlocks) aggregation.add(*block);
    facts.siteCount = static_cast<int>(aggregation.browsers().size());
    facts.appCount = static_cast<int>(aggregation.apps().size());
    facts.totalMs = aggregation.totalMs();
    facts.observationDays.assign(acc.periodDays.begin(), acc.periodDays.end());
    facts.allObservationDays.assign(acc.allDays.begin(), acc.allDays.end());
    facts.firstDay = std::move(acc.earliestDay);
    facts.lastDay = std::move(acc.latestDay);
    facts.activities = aggregation.activityShares();
    facts.itemMs = std::move(acc.itemMs);
    for (auto& [thing, titles] : acc.itemTitleMs) {
      facts.itemTitleMs.emplace(thing, std::map<std::string, std::int64_t>(titles.begin(), titles.end()));
    }
    result.emplace(streamID, std::move(facts));
  }
  return result;
}

}  // namespace orlune
