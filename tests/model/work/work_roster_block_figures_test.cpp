// The roster's one walk over lists long enough for its builders to follow
// it in several steps: the figures must be those of the three builders, also
// when the list turns out of order only after the builders have started.
#include "model/work/work_roster_block_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "database/days/day_key.h"
#include "model/work/stream_card_facts.h"
#include "model/work/work_roster_activity.h"
#include "model/work/work_test_blocks.h"
#include "model/work/work_transition_counts.h"

namespace orlune {
namespace {

using namespace work_test;

// Blocks over twelve days in start order, a few seconds or minutes apart,
// on things owned outright, owned for a while or not at all.
std::vector<Block> longHistory(std::size_t count) {
  std::mt19937_64 random(7);
  const auto pick = [&](std::int64_t below) {
    return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(below));
  };
  const char* sites[] = {"a.example", "b.example", " a.example "};
  const char* titles[] = {"Plan", "Notes", "  "};
  std::vector<Block> blocks;
  std::int64_t start = kMarch4;
  for (std::size_t i = 0; i < count; ++i) {
    start += pick(4) == 0 ? pick(20 * kMinute) : pick(3000);
    const std::int64_t end = start + 1 + pick(15 * kMinute);
    BlockSpec spec{.id = static_cast<std::int64_t>(i) + 1, .start = start, .end = end};
    if (pick(6) != 0) spec.thing = 1 + pick(12);
    if (pick(7) != 0) spec.day = dayKey(start, utc());
    spec.app = pick(2) == 0 ? "Editor" : "Browser";
    spec.bundle = "org.example." + spec.app;
    if (pick(3) == 0) spec.site = sites[pick(3)];
    if (pick(2) == 0) spec.entity = titles[pick(3)];
    if (pick(4) == 0) spec.url = "https://a.example/p/" + std::to_string(pick(5));
    if (pick(5) == 0) spec.workType = std::nullopt;
    blocks.push_back(block(spec));
    start = end;
  }
  return blocks;
}

TEST(WorkRosterBlockFigures, LongListsGiveTheBuildersFigures) {
  const StreamOwnershipSnapshot owned =
      ownership({{1, 10}, {2, 10}, {3, 11}, {4, 12}, {5, 12}},
                {{6, 10, kMarch4, kMarch4 + 5 * 24 * kHour},
                 {6, 11, kMarch4 + 5 * 24 * kHour + 1, kMarch4 + 99 * 24 * kHour}},
                {6});
  const std::map<std::int64_t, std::string> labels = {{1, "One"}, {6, "Six"}};
  const std::vector<Block> inOrder = longHistory(5000);
  // Out of order past the builders' first steps, and at the very end.
  std::vector<Block> swappedLate = inOrder;
  std::swap(swappedLate[3000], swappedLate[3001]);
  std::vector<Block> swappedLast = inOrder;
  std::swap(swappedLast[4998], swappedLast[4999]);
  const struct {
    const char* name;
    const std::vector<Block>* blocks;
    std::string startDay;
  } cases[] = {
      {"in order", &inOrder, "2024-03-06"},
      {"in order, every day", &inOrder, "0000-01-01"},
      {"swapped past the first steps", &swappedLate, "2024-03-06"},
      {"swapped at the end", &swappedLast, "2024-03-06"},
      {"one step exactly", nullptr, "2024-03-06"},
  };
  const std::vector<Block> oneStep(inOrder.begin(), inOrder.begin() + 1024);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Block>& blocks = c.blocks ? *c.blocks : oneStep;
    const std::string endDay = "2024-03-14";
    const auto walked = WorkRosterBlockFigures::build(blocks, owned, labels, c.startDay, endDay, utc());
    EXPECT_FALSE(walked.facts.empty());
    EXPECT_EQ(walked.facts, StreamCardFacts::byStream(blocks, owned, c.startDay, endDay, utc()));
    EXPECT_EQ(walked.activity, WorkRosterActivity::byStream(blocks, owned, labels));
    EXPECT_EQ(walked.transitions, WorkTransitionCounts::count(blocks, owned, c.startDay, endDay, utc()));
    // Without the transitions, the same facts and activity.
    const auto uncounted = WorkRosterBlockFigures::build(blocks, owned, labels, c.startDay, endDay, utc(),
                                                         WorkRosterBlockFigures::Transitions::notCounted);
    EXPECT_EQ(uncounted.facts, walked.facts);
    EXPECT_EQ(uncounted.activity, walked.activity);
    EXPECT_EQ(uncounted.transitions, WorkTransitionCounts());
  }
}

}  // namespace
}  // namespace orlune
