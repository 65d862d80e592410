#include "model/work/work_roster_history.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <set>
#include <thread>
#include <unordered_map>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/days/day_labels.h"
#include "database/days/local_day_resolver.h"
#include "database/records/block.h"
#include "model/work/ascending_day_keys.h"
#include "model/work/stream_days_gathering.h"
#include "model/work/stream_thing_index.h"
#include "model/work/work_block_owners.h"

namespace orlune {

bool WorkRosterHistoryKey::operator==(const WorkRosterHistoryKey& other) const {
  if (startDay != other.startDay || olderBlockCount != other.olderBlockCount ||
      earliestOlderDay != other.earliestOlderDay) {
    return false;
  }
  if (ownership == other.ownership) return true;
  if (!ownership || !other.ownership) return false;
  return *ownership == *other.ownership;
}

std::optional<std::string> workRosterDayBefore(std::string_view day) {
  const auto date = dayLabelDate(day);
  if (!date) return std::nullopt;
  return dayKeyOfDate(dayLabelDateAddingDays(*date, -1), labelCalendar());
}

WorkRosterHistory WorkRosterHistory::build(const std::vector<Block>& blocks,
                                           const StreamOwnershipSnapshot& ownership,
                                           const std::map<std::int64_t, std::string>& labels,
                                           WorkRosterHistoryKey key, const Calendar& calendar) {
  StreamDaysGathering streams(calendar);
  // Each block's owner, looked up once for the days and the activity.
  const WorkBlockOwners owners(blocks, ownership);
  for (std::size_t blockAt = 0; blockAt < blocks.size(); ++blockAt) {
    if (!owners.owned(blockAt)) continue;
    const Block& block = blocks[blockAt];
    streams.add(owners.stream(blockAt),
                block.day ? std::optional<std::string_view>(*block.day) : std::nullopt, block.start);
  }

  WorkRosterHistory history;
  streams.moveInto(history);
  WorkItemIcons::Map icons;
  for (auto& [thing, sighting] : WorkItemIconSighting::latestByThing(blocks)) {
    history.iconStarts.emplace_back(thing, sighting.start);
    icons.emplace(thing, std::move(sighting.icon));
  }
  history.itemIcons = WorkItemIcons(std::move(icons));
  history.activity = WorkRosterActivity::byStream(blocks, owners, labels);
  history.key = std::move(key);
  return history;
}

namespace {

constexpr std::size_t kNoHistoryRow = SIZE_MAX;

// The most walks of the whole history side by side.
constexpr std::size_t kMostHistoryWalks = 4;

// One walk over the narrow rows, taking the rows of its share of the
// things (every row of a thing goes to the same walk, in the rows' order):
// their streams' days, each thing's latest-starting row (the first listed
// on equal starts) and their activity.
struct HistoryRowsWalk {
  HistoryRowsWalk(const StreamOwnershipSnapshot& ownership, std::optional<std::int64_t> thingIdLimit,
                  const Calendar& calendar)
      : streams(calendar), owners(ownership, thingIdLimit), builder(thingIdLimit) {
    if (thingIdLimit) latestDense.assign(static_cast<std::size_t>(*thingIdLimit) + 1, kNoHistoryRow);
  }

  void run(const WorkHistoryRows& rows, std::size_t walks, std::size_t share,
           const std::map<std::int64_t, std::string>& labels) {
    const std::vector<WorkHistoryRow>& list = rows.rows();
    const WorkHistoryTexts& texts = rows.texts();
    const bool dense = !latestDense.empty();
    for (std::size_t rowAt = 0; rowAt < list.size(); ++rowAt) {
      const WorkHistoryRow& row = list[rowAt];
      if (!row.hasThing) continue;
      if (walks > 1 && static_cast<std::uint64_t>(row.thingID) % walks != share) continue;
      std::size_t& latest = dense ? latestDense[static_cast<std::size_t>(row.thingID)]
                                  : latestSparse.try_emplace(row.thingID, kNoHistoryRow).first->second;
      if (latest == kNoHistoryRow || row.start > list[latest].start) latest = rowAt;

      const std::optional<std::int64_t> stream = owners.owner(row.thingID, row.start, row.end);
      if (!stream) continue;
      streams.add(*stream,
                  row.day != WorkHistoryTexts::kNone ? std::optional<std::string_view>(texts.view(row.day))
                                                     : std::nullopt,
                  row.start);
      builder.add(
          WorkRosterActivityBlock{row.thingID, texts.view(row.appName), texts.optionalView(row.sourceAppName),
                                  texts.optionalView(row.siteDomain), texts.optionalView(row.url),
                                  row.durationMs},
          *stream);
    }
    activity = builder.finish(labels);
  }

  StreamDaysGathering streams;
  WorkOwnerLookup owners;
  WorkRosterActivityBuilder builder;
  std::vector<std::size_t> latestDense;
  std::unordered_map<std::int64_t, std::size_t> latestSparse;
  std::map<std::int64_t, std::vector<WorkRosterActivity>> activity;
};

// The activity of another walk's things laid into a stream's lists, which
// stay in thing order.
void absorbActivity(std::map<std::int64_t, std::vector<WorkRosterActivity>>& into,
                    std::map<std::int64_t, std::vector<WorkRosterActivity>>&& from) {
  for (auto& [stream, items] : from) {
    auto [at, added] = into.try_emplace(stream, std::move(items));
    if (added) continue;
    std::vector<WorkRosterActivity> merged;
    merged.reserve(at->second.size() + items.size());
    std::merge(std::make_move_iterator(at->second.begin()), std::make_move_iterator(at->second.end()),
               std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()),
               std::back_inserter(merged), [](const WorkRosterActivity& a, const WorkRosterActivity& b) {
                 return a.thingID < b.thingID;
               });
    at->second = std::move(merged);
  }
}

}  // namespace

WorkRosterHistory WorkRosterHistory::build(const WorkHistoryRows& rows,
                                           const StreamOwnershipSnapshot& ownership,
                                           const std::map<std::int64_t, std::string>& labels,
                                           WorkRosterHistoryKey key, const Calendar& calendar,
                                           std::size_t rowsPerWalk) {
  const std::vector<WorkHistoryRow>& list = rows.rows();
  const WorkHistoryTexts& texts = rows.texts();
  DenseThingIdScan scan;
  for (const WorkHistoryRow& row : list) {
    if (row.hasThing) scan.add(row.thingID);
  }
  const std::optional<std::int64_t> thingIdLimit = scan.limit(list.size());

  // Many rows are walked side by side, each walk taking the things of its
  // share; the walks write apart and read the rows, labels and ownership.
  const std::size_t walks =
      std::clamp<std::size_t>(list.size() / std::max<std::size_t>(rowsPerWalk, 1), 1, kMostHistoryWalks);
  std::vector<std::unique_ptr<HistoryRowsWalk>> parts;
  for (std::size_t share = 0; share < walks; ++share) {
    parts.push_back(std::make_unique<HistoryRowsWalk>(ownership, thingIdLimit, calendar));
  }
  {
    std::vector<std::exception_ptr> errors(walks);
    {
      std::vector<std::jthread> others;
      for (std::size_t share = 1; share < walks; ++share) {
        others.emplace_back([&, share] {
          try {
            parts[share]->run(rows, walks, share, labels);
          } catch (...) {
            errors[share] = std::current_exception();
          }
        });
      }
      try {
        parts[0]->run(rows, walks, 0, labels);
      } catch (...) {
        errors[0] = std::current_exception();
      }
    }
    for (const std::exception_ptr& error : errors) {
      if (error) std::rethrow_exception(error);
    }
  }
  HistoryRowsWalk& first = *parts[0];
  for (std::size_t share = 1; share < walks; ++share) {
    first.streams.absorb(parts[share]->streams);
    absorbActivity(first.activity, std::move(parts[share]->activity));
  }

  WorkRosterHistory history;
  first.streams.moveInto(history);
  WorkItemIcons::Map icons;
  const auto keepIcon = [&](std::int64_t thing, const WorkHistoryRow& row) {
    history.iconStarts.emplace_back(thing, row.start);
    std::optional<std::string> site;
    if (row.siteDomain != WorkHistoryTexts::kNone) site.emplace(texts.view(row.siteDomain));
    icons.emplace_hint(icons.end(), thing,
                       WorkItemIcon{std::string(texts.view(row.appName)),
                                    std::string(texts.view(row.bundleID)), std::move(site)});
  };
  if (thingIdLimit) {
    for (std::size_t thing = 0; thing < first.latestDense.size(); ++thing) {
      const std::size_t latest = parts[thing % walks]->latestDense[thing];
      if (latest != kNoHistoryRow) keepIcon(static_cast<std::int64_t>(thing), list[latest]);
    }
  } else {
    std::vector<std::pair<std::int64_t, std::size_t>> latest;
    for (const auto& part : parts)
      latest.insert(latest.end(), part->latestSparse.begin(), part->latestSparse.end());
    std::sort(latest.begin(), latest.end());
    for (const auto& [thing, rowAt] : latest) keepIcon(thing, list[rowAt]);
  }
  history.itemIcons = WorkItemIcons(std::move(icons));
  history.activity = std::move(first.activity);
  history.key = std::move(key);
  return history;
}

std::optional<std::int64_t> WorkRosterHistory::iconStart(std::int64_t thing) const {
  const auto at =
      std::lower_bound(iconStarts.begin(), iconStarts.end(), thing,
                       [](const auto& entry, std::int64_t wanted) { return entry.first < wanted; });
  if (at == iconStarts.end() || at->first != thing) return std::nullopt;
  return at->second;
}

WorkRosterWholeHistoryDays WorkRosterWholeHistoryDays::keptFrom(const WorkRosterSnapshot& snapshot,
                                                                std::string throughDay) {
  WorkRosterWholeHistoryDays kept;
  for (const auto& [stream, facts] : snapshot.facts) {
    if (!facts.allObservationDays.empty()) kept.daysByStream.emplace(stream, facts.allObservationDays);
  }
  kept.throughDay = std::move(throughDay);
  return kept;
}

std::optional<std::map<std::int64_t, std::vector<std::string>>> WorkRosterWholeHistoryDays::daysBefore(
    std::string_view startDay) const {
  const auto dayBefore = workRosterDayBefore(startDay);
  if (!dayBefore || throughDay < *dayBefore) return std::nullopt;
  std::map<std::int64_t, std::vector<std::string>> result;
  for (const auto& [stream, days] : daysByStream) {
    std::vector<std::string> earlier;
    for (const std::string& day : days) {
      if (!(day < startDay)) break;
      earlier.push_back(day);
    }
    if (!earlier.empty()) result.emplace(stream, std::move(earlier));
  }
  return result;
}

namespace {

// The history's earlier days ahead of a stream's own days.
void prependHistoryDays(StreamCardFacts& facts, const std::vector<std::string>& earlier) {
  std::vector<std::string> all = earlier;
  all.insert(all.end(), facts.allObservationDays.begin(), facts.allObservationDays.end());
  facts.allObservationDays = std::move(all);
}

std::vector<WorkRosterActivity> mergedRosterActivity(const std::vector<WorkRosterActivity>& history,
                                                     const std::vector<WorkRosterActivity>& period) {
  std::unordered_map<std::int64_t, const WorkRosterActivity*> periodByThing;
  for (const WorkRosterActivity& item : period) periodByThing.try_emplace(item.thingID, &item);
  std::set<std::int64_t> merged;
  std::vector<WorkRosterActivity> list;
  list.reserve(history.size() + period.size());
  for (const WorkRosterActivity& item : history) {
    const auto found = periodByThing.find(item.thingID);
    if (found == periodByThing.end()) {
      list.push_back(item);
      continue;
    }
    const WorkRosterActivity& recent = *found->second;
    merged.insert(item.thingID);
    list.push_back(WorkRosterActivity{item.thingID, recent.label, item.searchText + "\n" + recent.searchText,
                                      item.durationMs + recent.durationMs});
  }
  for (const WorkRosterActivity& item : period) {
    if (!merged.contains(item.thingID)) list.push_back(item);
  }
  return list;
}

}  // namespace

WorkRosterSnapshot WorkRosterPeriodRead::applyingHistory(const WorkRosterHistory* history,
                                                         const WorkRosterWholeHistoryDays* keptDays) const {
  WorkRosterSnapshot result = snapshot;
  WorkItemIcons::Map periodIcons;
  for (const auto& [thing, sighting] : iconSightings) periodIcons.emplace(thing, sighting.icon);
  result.itemIcons = WorkItemIcons(std::move(periodIcons));
  if (!historyKey) return result;

  if (history != nullptr && history->key.startDay == historyKey->startDay) {
    for (const auto& [stream, firstDay] : history->firstDayByStream) {
      StreamCardFacts& facts = result.facts[stream];
      facts.firstDay = firstDay;
      const auto days = history->daysByStream.find(stream);
      prependHistoryDays(facts,
                         days == history->daysByStream.end() ? std::vector<std::string>() : days->second);
    }
    // The history's icons are shared; the period's later sightings lie over them.
    WorkItemIcons::Map newer;
    for (const auto& [thing, sighting] : iconSightings) {
      const auto earlier = history->iconStart(thing);
      if (earlier && *earlier > sighting.start) continue;
      newer.emplace(thing, sighting.icon);
    }
    result.itemIcons = history->itemIcons.overlaidWith(std::move(newer));
    for (const auto& [stream, items] : history->activity) {
      auto& list = result.activity[stream];
      list = list.empty() ? items : mergedRosterActivity(items, list);
    }
    return result;
  }

  if (keptDays != nullptr) {
    if (const auto before = keptDays->daysBefore(historyKey->startDay)) {
      for (const auto& [stream, days] : *before) {
        StreamCardFacts& facts = result.facts[stream];
        facts.firstDay = days.front();
        prependHistoryDays(facts, days);
      }
      return result;
    }
  }

  for (auto& [stream, facts] : result.facts) {
    facts.firstDay.reset();
    facts.allObservationDays.clear();
  }
  return result;
}

}  // namespace orlune
