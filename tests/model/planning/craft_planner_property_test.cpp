#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "generated_week.h"
#include "model/planning/craft_busy_time.h"
#include "model/planning/craft_planner.h"
#include "model/planning/craft_write_checks.h"

namespace orlune {
namespace {

using namespace planning_testing;

struct Placed {
  CraftInterval interval;
  int owner;  // index of the consolidation, or -1 for a standalone hold
  const char* what;
};

void expectSoundDraft(const CraftPlannerInput& input, const CraftGeneratedDraft& draft, std::uint64_t seed) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  ASSERT_TRUE(draft.thresholdMs.has_value());
  const std::int64_t threshold = *draft.thresholdMs;
  const auto sorted = CraftPlanner::sortedEnvelopes(input.envelopes);
  const auto workdays = CraftPlanner::workdayEnvelopes(sorted, input.calendar);
  const auto blocking = CraftPlanner::blockingEvents(input.events);

  std::set<std::int64_t> movedRows;
  std::vector<Placed> placed;
  std::vector<Placed> sources;
  for (int i = 0; i < static_cast<int>(draft.consolidations.size()); ++i) {
    const auto& consolidation = draft.consolidations[static_cast<std::size_t>(i)];
    placed.push_back({consolidation.hold, i, "consolidation hold"});
    EXPECT_GE(consolidation.gainedUsableMs, 1);
    for (const auto& move : consolidation.moves) {
      EXPECT_TRUE(movedRows.insert(move.eventID).second) << "a meeting moved twice";
      EXPECT_EQ(move.destination.length(), move.source.length());
      EXPECT_TRUE(CraftPlanner::isWithinEnvelope(move.destination.start, move.destination.end, workdays));
      placed.push_back({move.destination, i, "destination"});
      sources.push_back({move.source, i, "source"});
    }
  }
  for (const auto& hold : draft.standaloneHolds) placed.push_back({hold.hold, -1, "standalone hold"});

  // Every hold is exactly the threshold long and inside a workday window.
  for (const auto& p : placed) {
    if (std::string_view(p.what) == "destination") continue;
    EXPECT_EQ(p.interval.length(), threshold);
    EXPECT_TRUE(CraftPlanner::isWithinEnvelope(p.interval.start, p.interval.end, workdays)) << p.what;
  }
  // No proposal overlaps another.
  for (std::size_t i = 0; i < placed.size(); ++i) {
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      EXPECT_FALSE(placed[i].interval.overlaps(placed[j].interval))
          << placed[i].what << " / " << placed[j].what;
    }
  }
  // Nothing is placed where another consolidation's meeting still sits.
  for (const auto& source : sources) {
    for (const auto& p : placed) {
      if (p.owner != source.owner) {
        EXPECT_FALSE(source.interval.overlaps(p.interval)) << p.what;
      }
    }
  }
  // No proposal overlaps the busy time of a meeting that stays.
  for (const auto& event : blocking) {
    if (movedRows.contains(event.rowID)) continue;
    for (const auto& busy : event.busyIntervals(sorted)) {
      if (busy.length() < 1) continue;  // the planner drops empty intervals
      for (const auto& p : placed)
        EXPECT_FALSE(busy.overlaps(p.interval)) << p.what << " over " << event.title;
    }
  }
  EXPECT_EQ(draft.usableTime.realizedMs, draft.usableTime.scheduledMs);
  EXPECT_EQ(draft.state, placed.empty() ? CraftDraftState::noSafeDraft() : CraftDraftState::proposed());
}

template <typename T>
void shuffle(std::vector<T>& values, std::mt19937_64& random) {
  std::shuffle(values.begin(), values.end(), random);
}

struct PropertyZone {
  const char* zone;
  int year, month, monday;
};

class CraftPlannerPropertyTest : public ::testing::TestWithParam<PropertyZone> {};

TEST_P(CraftPlannerPropertyTest, ProposalsNeverOverlapAndDoNotDependOnOrder) {
  GeneratedWeekShape shape;
  shape.zone = GetParam().zone;
  shape.year = GetParam().year;
  shape.month = GetParam().month;
  shape.mondayDay = GetParam().monday;
  int proposed = 0;
  std::size_t consolidations = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    shape.meetings = 10 + static_cast<int>(seed % 7) * 10;
    CraftPlannerInput input = generatedWeek(seed, shape);
    const CraftGeneratedDraft draft = CraftPlanner::generateDraft(input);
    expectSoundDraft(input, draft, seed);
    if (draft.state == CraftDraftState::proposed()) ++proposed;
    consolidations += draft.consolidations.size();

    std::mt19937_64 random(seed * 7919);
    shuffle(input.events, random);
    shuffle(input.envelopes, random);
    shuffle(input.evidenceSamples, random);
    shuffle(input.focusOutcomes, random);
    shuffle(input.priorHolds, random);
    EXPECT_EQ(CraftPlanner::generateDraft(input), draft) << "seed " << seed;
  }
  EXPECT_GT(proposed, 20);
  EXPECT_GT(consolidations, 10u);  // the moves are exercised, not only free time
}

INSTANTIATE_TEST_SUITE_P(Zones, CraftPlannerPropertyTest,
                         ::testing::Values(PropertyZone{"Europe/Berlin", 2025, 3, 24},
                                           PropertyZone{"America/New_York", 2025, 3, 3},
                                           PropertyZone{"Australia/Lord_Howe", 2025, 9, 29},
                                           PropertyZone{"Asia/Kathmandu", 2025, 1, 6}),
                         [](const auto& info) {
                           std::string name = info.param.zone;
                           std::replace(name.begin(), name.end(), '/', '_');
                           return name;
                         });

}  // namespace
}  // namespace orlune
