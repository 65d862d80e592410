// Random blocks, ownership, events, rollups and time zones (days around the
// daylight-saving changes of Berlin, Lord Howe and Chatham, eras that change
// zone mid-range, unknown zones, unsorted lists, days without a stored key
// or with a malformed one): the builders' totals must agree with each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "database/days/day_key.h"
#include "model/work/stream_card_facts.h"
#include "model/work/work_global_metrics.h"
#include "model/work/work_roster_activity.h"
#include "model/work/work_roster_block_figures.h"
#include "model/work/work_roster_history.h"
#include "model/work/work_roster_history_gathering.h"
#include "model/work/work_test_blocks.h"

namespace orlune {
namespace {

using namespace work_test;

struct RandomScene {
  Calendar calendar = Calendar::utc();
  std::vector<CivilTimeEra> eras;
  std::vector<Block> blocks;
  StreamOwnershipSnapshot owned;
  std::vector<DayEvent> events;
  std::vector<DayRollupRow> rollups;
  std::string startDay;
  std::string endDay;
  std::int64_t now = 0;
  std::optional<std::int64_t> observationStart;
};

RandomScene randomScene(std::mt19937_64& random) {
  const auto pick = [&](std::int64_t below) {
    return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(below));
  };
  const char* zones[] = {"Europe/Berlin", "Australia/Lord_Howe", "Pacific/Chatham", "UTC",
                         "America/New_York"};
  const char* firstDays[] = {"2024-03-28", "2024-04-04", "2024-10-03", "2024-10-24"};
  RandomScene scene;
  const char* zone = zones[pick(5)];
  scene.calendar = *Calendar::inZone(pick(3) == 0 ? "UTC" : zone);
  const std::string firstDay = firstDays[pick(4)];
  const std::int64_t rangeStart = *dayStartMs(firstDay, *Calendar::inZone(zone));
  const std::int64_t rangeMs = 9 * 24 * kHour;
  switch (pick(4)) {
    case 0:
      break;  // the calendar's zone
    case 1:
      scene.eras = {{zone, 0, false}};
      break;
    case 2:  // travel mid-range, listed out of order, with an unknown zone
      scene.eras = {{zones[pick(5)], rangeStart + pick(rangeMs), false},
                    {zone, 0, false},
                    {"Mars/Olympus_Mons", rangeStart + rangeMs - kHour, false}};
      break;
    default:  // an assumed zone before the middle of the range
      scene.eras = {{zone, 0, true}, {zone, rangeStart + rangeMs / 2, false}};
      break;
  }
  std::vector<Owned> always;
  std::vector<OwnedDuring> during;
  std::unordered_set<std::int64_t> unlinked;
  for (std::int64_t thing = 1; thing <= 8; ++thing) {
    switch (pick(4)) {
      case 0:
        always.push_back({thing, 10 + pick(3)});
        break;
      case 1: {
        const std::int64_t cut = rangeStart + pick(rangeMs);
        during.push_back({thing, 10 + pick(3), rangeStart - 24 * kHour, cut});
        during.push_back({thing, 10 + pick(3), cut + 1, rangeStart + rangeMs + 24 * kHour});
        if (pick(2) == 0) unlinked.insert(thing);
        break;
      }
      default:
        break;  // never owned
    }
  }
  scene.owned = ownership(always, during, unlinked);
  const char* apps[] = {"Editor", "Browser", "Terminal"};
  const char* sites[] = {"a.example", " a.example ", "b.example", "  "};
  for (std::int64_t id = 1; id <= 150; ++id) {
    const std::int64_t start = rangeStart - 2 * kHour + pick(rangeMs);
    std::int64_t end = start + pick(3 * kHour);
    if (pick(20) == 0) end = start - pick(kHour);  // an end before its start
    BlockSpec spec{.id = id, .start = start, .end = end};
    if (pick(5) != 0) spec.thing = 1 + pick(9);
    switch (pick(6)) {
      case 0:
        break;  // no stored day
      case 1:
        spec.day = "garbage";
        break;
      default:
        spec.day = dayKey(start, *Calendar::inZone(zone));
        break;
    }
    spec.app = apps[pick(3)];
    spec.bundle = "org.example." + spec.app;
    if (pick(3) == 0) spec.site = sites[pick(4)];
    if (pick(8) == 0) spec.agent = TerminalAgent::claudeCode;
    spec.workType = pick(4) == 0 ? std::optional<std::string>() : std::string(apps[pick(3)]);
    spec.category = pick(2) == 0 ? "Development" : "Reference";
    spec.url = "https://a.example/page/" + std::to_string(pick(4));
    Block b = block(spec);
    b.durationMs = std::max<std::int64_t>(0, end - start);  // as records are read
    scene.blocks.push_back(std::move(b));
  }
  std::sort(scene.blocks.begin(), scene.blocks.end(),
            [](const Block& a, const Block& b) { return a.start < b.start; });
  for (int i = 0; i < 12; ++i) {
    const std::int64_t start = rangeStart + pick(rangeMs);
    scene.events.push_back(DayEvent{std::nullopt, dayKey(start, *Calendar::inZone(zone)),
                                    pick(3) == 0 ? DayEvent::Kind::degraded : DayEvent::Kind::unobserved,
                                    start, start + pick(5 * kHour)});
  }
  for (int i = 0; i < 3; ++i) {
    DayRollupRow row;
    row.day = dayKey(rangeStart - 24 * kHour + pick(rangeMs), *Calendar::inZone(zone));
    row.totalActiveMs = pick(5 * kHour);
    if (pick(2) == 0) row.creditedMs = pick(5 * kHour);
    if (pick(2) == 0) row.uncreditedMs = pick(5 * kHour);
    row.observedMs = pick(2) == 0 ? std::optional<std::int64_t>(pick(kHour)) : std::nullopt;
    scene.rollups.push_back(row);
  }
  scene.startDay = dayKey(rangeStart + 24 * kHour, *Calendar::inZone(zone));
  scene.endDay = dayKey(rangeStart + 7 * 24 * kHour, *Calendar::inZone(zone));
  if (pick(5) == 0) scene.startDay = "0000-01-01";
  scene.now = rangeStart + pick(rangeMs + 24 * kHour);
  if (pick(4) != 0) scene.observationStart = rangeStart + pick(rangeMs) - 24 * kHour;
  return scene;
}

std::string sceneDayOf(const Block& block, const Calendar& calendar) {
  return block.day ? *block.day : dayKey(block.start, calendar);
}

TEST(WorkReadModelProperties, TotalsAgreeAcrossBuilders) {
  std::mt19937_64 random(20'240'331);
  for (int round = 0; round < 150; ++round) {
    const RandomScene scene = randomScene(random);
    SCOPED_TRACE("round " + std::to_string(round) + " in " + scene.calendar.zoneIdentifier());
    WorkGlobalCoverageInput coverage{scene.events, scene.observationStart, scene.now, scene.eras};
    const auto metrics = WorkGlobalMetrics::build(scene.blocks, scene.rollups, scene.owned, scene.startDay,
                                                  scene.endDay, coverage, false, scene.calendar);
    // Per day: total = credited + uncredited + attribution unavailable.
    std::int64_t credited = 0;
    for (std::size_t i = 0; i < metrics.daily.size(); ++i) {
      const WorkGlobalDay& day = metrics.daily[i];
      EXPECT_EQ(day.totalMs, day.creditedMs + day.uncreditedMs + day.attributionUnavailableMs) << day.day;
      EXPECT_GE(day.uncreditedMs, 0);
      if (i > 0) {
        EXPECT_LT(metrics.daily[i - 1].day, day.day);
      }
      if (day.observedMs) {
        EXPECT_GE(*day.observedMs, 0);
      }
      if (!day.hourDetailUnavailable) credited += day.creditedMs;
    }
    EXPECT_EQ(metrics.totalMs, metrics.retainedDetailMs + metrics.detailUnavailableMs);
    EXPECT_EQ(metrics.measuredDayCount + metrics.unknownCoverageDayCount,
              static_cast<int>(metrics.daily.size()));

    // The comparison windows' lean figures keep the days, totals, coverage
    // and time per label of the full mixes.
    std::vector<const Block*> refs;
    for (const Block& b : scene.blocks) refs.push_back(&b);
    const auto full = WorkGlobalMetrics::buildMixesOnly(refs, scene.rollups, scene.owned, scene.startDay,
                                                        scene.endDay, coverage, scene.calendar);
    const auto lean = WorkGlobalMetrics::buildLabelTotals(refs, scene.rollups, scene.startDay, scene.endDay,
                                                          coverage, scene.calendar);
    EXPECT_EQ(lean.totalMs, full.totalMs);
    EXPECT_EQ(lean.retainedDetailMs, full.retainedDetailMs);
    EXPECT_EQ(lean.detailUnavailableMs, full.detailUnavailableMs);
    EXPECT_EQ(lean.measuredDayCount, full.measuredDayCount);
    EXPECT_EQ(lean.unknownCoverageDayCount, full.unknownCoverageDayCount);
    EXPECT_EQ(lean.observedMs, full.observedMs);
    EXPECT_EQ(lean.daily.size(), full.daily.size());
    const auto labelTimes = [](const std::vector<WorkGlobalMixBucket>& mix) {
      std::map<std::string, std::int64_t> times;
      for (const auto& bucket : mix) times[bucket.label] += bucket.durationMs;
      return times;
    };
    EXPECT_EQ(labelTimes(lean.categoryMix), labelTimes(full.categoryMix));
    EXPECT_EQ(labelTimes(lean.workTypeMix), labelTimes(full.workTypeMix));

    // Card facts: Σ item time = stream time, and the streams' time is the
    // period's credited block time.
    const auto facts =
        StreamCardFacts::byStream(scene.blocks, scene.owned, scene.startDay, scene.endDay, scene.calendar);
    std::int64_t streamsMs = 0;
    for (const auto& [stream, f] : facts) {
      std::int64_t items = 0;
      for (const auto& [thing, ms] : f.itemMs) items += ms;
      EXPECT_EQ(items, f.totalMs) << stream;
      for (const auto& [thing, titles] : f.itemTitleMs) {
        std::int64_t titled = 0;
        for (const auto& [title, ms] : titles) titled += ms;
        EXPECT_LE(titled, f.itemMs.at(thing));
      }
      streamsMs += f.totalMs;
    }
    EXPECT_EQ(streamsMs, credited);

    // Activity: every owned block's time, whatever its day.
    std::int64_t ownedMs = 0;
    for (const Block& b : scene.blocks) {
      if (b.thingID && scene.owned.owner(*b.thingID, b.start, b.end)) ownedMs += b.durationMs;
    }
    std::int64_t activityMs = 0;
    for (const auto& [stream, items] : WorkRosterActivity::byStream(scene.blocks, scene.owned, {})) {
      for (const auto& item : items) activityMs += item.durationMs;
    }
    EXPECT_EQ(activityMs, ownedMs);

    // The one-walk build gives what the three builders give, for the list
    // in order and shuffled (the transitions then pair a sorted copy).
    std::vector<Block> shuffled = scene.blocks;
    std::mt19937_64 shuffling(static_cast<std::uint64_t>(round));  // the scenes' sequence stays as it was
    std::shuffle(shuffled.begin(), shuffled.end(), shuffling);
    for (const std::vector<Block>* list :
         {&scene.blocks, static_cast<const std::vector<Block>*>(&shuffled)}) {
      const std::map<std::int64_t, std::string> labels = {{1, "One"}, {3, "Three"}};
      const auto walked = WorkRosterBlockFigures::build(*list, scene.owned, labels, scene.startDay,
                                                        scene.endDay, scene.calendar);
      EXPECT_EQ(walked.facts,
                StreamCardFacts::byStream(*list, scene.owned, scene.startDay, scene.endDay, scene.calendar));
      EXPECT_EQ(walked.activity, WorkRosterActivity::byStream(*list, scene.owned, labels));
      EXPECT_EQ(walked.transitions, metrics.transitions);
    }

    // Transitions.
    const WorkTransitionCounts& t = metrics.transitions;
    EXPECT_EQ(t.pairs, t.handoffs + t.brokenByGap + t.overlapping);
    EXPECT_EQ(t.handoffs, t.sameAppSite + t.appSiteTransitions);
    EXPECT_EQ(t.handoffs, t.streamSwitches + t.sameStream + t.unresolved);
    EXPECT_EQ(t.appSiteTransitions, t.appSiteTransitionsSwitchingStream + t.appSiteTransitionsWithinStream +
                                        t.appSiteTransitionsUnresolved);
    int byDay = 0;
    for (const auto& [day, count] : t.appSiteTransitionsByDay) byDay += count;
    EXPECT_EQ(byDay, t.appSiteTransitions);

    // Time of day: Σ hourly recorded + unmapped = Σ clipped block time of
    // the days mapped (both maps together cover every day of the period).
    WorkTimeOfDayMap both = metrics.historicalTimeOfDay;
    both.add(metrics.timeOfDay);
    std::int64_t recorded = both.unmappedRecordedMs;
    for (const WorkClockHour& hour : both.hours) {
      recorded += hour.recordedMs;
      EXPECT_LE(hour.observedMs, hour.availableMs) << hour.hour;
      EXPECT_LE(hour.unknownCoverageRecordedMs, hour.recordedMs) << hour.hour;
      EXPECT_GE(hour.observedMs, 0);
    }
    std::vector<CivilTimeEra> sortedEras = scene.eras;
    std::stable_sort(sortedEras.begin(), sortedEras.end(),
                     [](const CivilTimeEra& a, const CivilTimeEra& b) { return a.fromTs < b.fromTs; });
    std::int64_t expected = 0;
    for (const WorkGlobalDay& day : metrics.daily) {
      if (day.hourDetailUnavailable) {
        expected += day.totalMs;
        continue;
      }
      std::int64_t summed = 0;
      std::vector<const Block*> ofDay;
      for (const Block& b : scene.blocks) {
        const std::string key = sceneDayOf(b, scene.calendar);
        if (key == day.day && key >= scene.startDay && key <= scene.endDay) {
          ofDay.push_back(&b);
          summed += b.durationMs;
        }
      }
      const auto window = CivilTimeEras::window(day.day, sortedEras, scene.calendar);
      if (!window) {
        expected += summed;
        continue;
      }
      const std::int64_t end = std::min(scene.now, window->end);
      if (window->start >= end) continue;
      if (window->zoneAssumed) {
        expected += summed;
        continue;
      }
      for (const Block* b : ofDay)
        expected +=
            std::max<std::int64_t>(0, std::min(b->end, scene.now) - std::max(b->start, window->start));
    }
    EXPECT_EQ(recorded, expected);
  }
}

// The whole-history figures built from the narrow rows equal those built
// from the blocks themselves: in order, shuffled, with thing ids too large
// to index a table by, and with texts absent, empty or shared between
// columns.
TEST(WorkReadModelProperties, HistoryFromNarrowRowsEqualsHistoryFromBlocks) {
  std::mt19937_64 random(20'241'027);
  for (int round = 0; round < 150; ++round) {
    RandomScene scene = randomScene(random);
    SCOPED_TRACE("round " + std::to_string(round) + " in " + scene.calendar.zoneIdentifier());
    for (Block& b : scene.blocks) {
      switch (random() % 5) {
        case 0:
          b.url.reset();
          break;
        case 1:
          b.url = "";
          b.sourceAppName = b.appName;
          break;
        case 2:
          b.sourceAppName = "Helper";
          b.siteDomain = "";
          break;
        default:
          break;
      }
    }
    std::vector<Block> shuffled = scene.blocks;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::vector<Block> sparse = scene.blocks;
    Block far = sparse.front();
    far.id = 10'000;
    far.thingID = std::int64_t{1} << 40;
    sparse.push_back(far);
    const std::map<std::int64_t, std::string> labels = {
        {1, "One"}, {3, "Three"}, {std::int64_t{1} << 40, ""}};
    const std::vector<const std::vector<Block>*> lists = {&scene.blocks, &shuffled, &sparse};
    for (const std::vector<Block>* list : lists) {
      const WorkRosterHistoryKey key{scene.endDay, nullptr, static_cast<std::int64_t>(list->size()),
                                     std::nullopt};
      const WorkHistoryRows rows = WorkHistoryRows::of(*list);
      ASSERT_EQ(rows.size(), list->size());
      const WorkRosterHistory whole =
          WorkRosterHistory::build(*list, scene.owned, labels, key, scene.calendar);
      EXPECT_EQ(WorkRosterHistory::build(rows, scene.owned, labels, key, scene.calendar), whole);
      // Walked by thing in two to four shares side by side, the same history.
      for (const std::size_t rowsPerWalk : {std::size_t{1}, list->size() / 3, list->size() / 2}) {
        EXPECT_EQ(WorkRosterHistory::build(rows, scene.owned, labels, key, scene.calendar, rowsPerWalk),
                  whole)
            << rowsPerWalk;
      }
      // Made in parts (their texts numbered apart) and appended in order,
      // the rows build the same history.
      const auto cut = static_cast<std::ptrdiff_t>(list->size() / 3);
      WorkHistoryRows parts = WorkHistoryRows::of(std::vector<Block>(list->begin(), list->begin() + cut));
      parts.append(WorkHistoryRows::of(std::vector<Block>(list->begin() + cut, list->end() - cut)));
      parts.append(WorkHistoryRows());
      parts.append(WorkHistoryRows::of(std::vector<Block>(list->end() - cut, list->end())));
      ASSERT_EQ(parts.size(), list->size());
      EXPECT_EQ(WorkRosterHistory::build(parts, scene.owned, labels, key, scene.calendar),
                WorkRosterHistory::build(rows, scene.owned, labels, key, scene.calendar));
    }
  }
}

// The whole-history figures gathered block by block equal those built from
// the blocks in order of start, end and id, whatever order the blocks come
// in and however they are cut into parts gathered apart: with blocks that
// start together (some ending together too) under other texts and pages,
// thing ids too large to index a table by, tables smaller than the ids,
// and the things shared out over several threads or one.
TEST(WorkReadModelProperties, GatheredHistoryEqualsHistoryOfBlocksInStartOrder) {
  std::mt19937_64 random(20'251'219);
  for (int round = 0; round < 120; ++round) {
    RandomScene scene = randomScene(random);
    SCOPED_TRACE("round " + std::to_string(round) + " in " + scene.calendar.zoneIdentifier());
    std::vector<Block> blocks = scene.blocks;
    const std::size_t count = blocks.size();
    for (std::int64_t twin = 0; twin < 40; ++twin) {
      Block again = blocks[random() % count];
      again.id = 1'000 + twin;
      if (random() % 2 == 0) again.end += 60'000;
      again.durationMs = std::max<std::int64_t>(0, again.end - again.start);
      again.appName = random() % 2 == 0 ? "Twin" : "Editor";
      if (random() % 3 == 0) again.siteDomain = "twin.example";
      again.url = "https://twin.example/page/" + std::to_string(random() % 3);
      blocks.push_back(std::move(again));
    }
    Block far = blocks.front();
    far.id = 5'000;
    far.thingID = std::int64_t{1} << 40;
    blocks.push_back(far);
    const std::map<std::int64_t, std::string> labels = {
        {1, "One"}, {3, "Three"}, {7, "Editor"}, {std::int64_t{1} << 40, ""}};
    const WorkRosterHistoryKey key{scene.endDay, nullptr, static_cast<std::int64_t>(blocks.size()),
                                   std::nullopt};
    std::vector<Block> ordered = blocks;
    std::sort(ordered.begin(), ordered.end(), [](const Block& a, const Block& b) {
      return std::tie(a.start, a.end, a.id) < std::tie(b.start, b.end, b.id);
    });
    const WorkRosterHistory expected =
        WorkRosterHistory::build(ordered, scene.owned, labels, key, scene.calendar);

    std::shuffle(blocks.begin(), blocks.end(), random);
    for (const std::optional<std::int64_t> limit :
         {std::optional<std::int64_t>(), std::optional<std::int64_t>(4), std::optional<std::int64_t>(64)}) {
      const std::size_t partCount = 1 + random() % 5;
      std::vector<WorkRosterHistoryGathering> parts;
      for (std::size_t part = 0; part < partCount; ++part)
        parts.emplace_back(scene.owned, scene.calendar, limit);
      for (const Block& block : blocks) parts[random() % partCount].add(WorkHistoryRows::valuesOf(block));
      std::vector<std::int64_t> things;
      for (const auto& [stream, items] : expected.activity) {
        for (const WorkRosterActivity& item : items) things.push_back(item.thingID);
      }
      std::sort(things.begin(), things.end());
      things.erase(std::unique(things.begin(), things.end()), things.end());
      EXPECT_EQ(WorkRosterHistoryGathering::activityThings(parts), things);
      const std::size_t thingsPerShare = random() % 2 == 0 ? 1 : WorkRosterHistoryGathering::kThingsPerShare;
      EXPECT_EQ(WorkRosterHistoryGathering::finish(std::move(parts), labels, key, thingsPerShare), expected)
          << partCount << " parts, " << thingsPerShare << " things a share";
    }
  }
  // No part, or parts without a block: the history of no blocks.
  const WorkRosterHistoryKey key{"2024-05-01", nullptr, 0, std::nullopt};
  const StreamOwnershipSnapshot none;
  const WorkRosterHistory empty =
      WorkRosterHistory::build(std::vector<Block>(), none, {}, key, Calendar::utc());
  EXPECT_EQ(WorkRosterHistoryGathering::finish({}, {}, key), empty);
  std::vector<WorkRosterHistoryGathering> idle;
  idle.emplace_back(none, Calendar::utc(), std::nullopt);
  idle.emplace_back(none, Calendar::utc(), std::optional<std::int64_t>(8));
  EXPECT_EQ(WorkRosterHistoryGathering::finish(std::move(idle), {}, key, 1), empty);
}

}  // namespace
}  // namespace orlune
