#include "model/work/work_roster_history.h"

#include <gtest/gtest.h>

#include "model/work/work_roster_period_rows.h"
#include "model/work/work_test_blocks.h"

namespace orlune {
namespace {

using namespace work_test;

using Days = std::vector<std::string>;

std::shared_ptr<const StreamOwnershipSnapshot> sharedOwnership() {
  return std::make_shared<const StreamOwnershipSnapshot>(ownership({{1, 10}, {2, 10}, {3, 20}}));
}

Block historyBlock(std::int64_t id, std::string day, std::int64_t start, std::int64_t thing, std::string app,
                   std::optional<std::string> site = std::nullopt) {
  return block({.id = id,
                .start = start,
                .end = start + kHour,
                .thing = thing,
                .day = std::move(day),
                .app = app,
                .bundle = "org.example." + app,
                .site = std::move(site)});
}

// A month ending 2024-03-31 (from 2024-03-02), with blocks before it.
struct HistoryScene {
  std::shared_ptr<const StreamOwnershipSnapshot> owned = sharedOwnership();
  WorkRosterPeriodRows rows;
  std::vector<Block> older;
  HistoryScene() {
    rows.period = StreamRosterPeriod::month;
    rows.endDay = "2024-03-31";
    rows.ownership = owned;
    rows.blocks = {historyBlock(10, "2024-03-05", kMarch4 + kHour, 1, "Editor"),
                   historyBlock(11, "2024-03-06", kMarch4 + 30 * kHour, 2, "Browser", "late.example")};
    rows.labels = {{1, "Plan"}, {2, "Spec"}};
    rows.olderBlockCount = 3;
    rows.earliestOlderDay = "2024-02-01";
    older = {historyBlock(1, "2024-02-01", kMarch4 - 30 * 24 * kHour, 1, "Terminal"),
             historyBlock(2, "2024-02-03", kMarch4 - 28 * 24 * kHour, 3, "Chat"),
             // Seen only before the period, and started later than thing 2's sighting in it.
             historyBlock(3, "2024-02-04", kMarch4 + 40 * kHour, 2, "Viewer")};
  }
  WorkRosterPeriodRead periodRead() const { return buildWorkRosterPeriodRead(rows, utc()); }
  WorkRosterHistory history() const {
    const WorkRosterHistoryKey key{"2024-03-02", owned, 3, std::string("2024-02-01")};
    return WorkRosterHistory::build(older, *owned, {{1, "Plan"}, {3, "Chat room"}}, key, utc());
  }
};

TEST(WorkRosterHistory, CollectsDaysIconsAndActivityBeforeThePeriod) {
  const HistoryScene scene;
  const WorkRosterHistory history = scene.history();
  EXPECT_EQ(history.firstDayByStream,
            (std::map<std::int64_t, std::string>{{10, "2024-02-01"}, {20, "2024-02-03"}}));
  EXPECT_EQ(history.daysByStream.at(10), (Days{"2024-02-01", "2024-02-04"}));
  EXPECT_EQ(history.itemIcons.at(3).appName, "Chat");
  EXPECT_EQ(history.iconStart(2), kMarch4 + 40 * kHour);
  EXPECT_EQ(history.iconStart(99), std::nullopt);
  EXPECT_EQ(history.activity.at(20).at(0).searchText, "chat room\nchat");
}

TEST(WorkRosterHistory, ApplyingAHistoryOfTheSameStartDayCompletesTheSnapshot) {
  const HistoryScene scene;
  const WorkRosterPeriodRead read = scene.periodRead();
  ASSERT_TRUE(read.historyKey);
  EXPECT_EQ(*read.historyKey, scene.history().key);
  const WorkRosterHistory history = scene.history();
  const WorkRosterSnapshot snapshot = read.applyingHistory(&history, nullptr);

  const StreamCardFacts& ten = snapshot.facts.at(10);
  EXPECT_EQ(ten.firstDay, "2024-02-01");
  EXPECT_EQ(ten.allObservationDays, (Days{"2024-02-01", "2024-02-04", "2024-03-05", "2024-03-06"}));
  EXPECT_EQ(ten.totalMs, 2 * kHour);
  // Seen only before the period: zero facts with its history.
  const StreamCardFacts& twenty = snapshot.facts.at(20);
  EXPECT_EQ(twenty.totalMs, 0);
  EXPECT_FALSE(twenty.lastDay);
  EXPECT_EQ(twenty.firstDay, "2024-02-03");
  EXPECT_EQ(twenty.allObservationDays, (Days{"2024-02-03"}));
  // Icons: the period's latest sighting, unless the history saw it later.
  EXPECT_EQ(snapshot.itemIcons.at(1).appName, "Editor");
  EXPECT_EQ(snapshot.itemIcons.at(2).appName, "Viewer");
  EXPECT_EQ(snapshot.itemIcons.at(3).appName, "Chat");
  // Activity: the history's items first, merged with the period's.
  const auto& items = snapshot.activity.at(10);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (WorkRosterActivity{1, "Plan", "plan\nterminal\nplan\neditor", 2 * kHour}));
  EXPECT_EQ(items[1].thingID, 2);
  EXPECT_EQ(items[1].searchText, "viewer\nspec\nbrowser\nlate.example");
  EXPECT_EQ(snapshot.activity.at(20).size(), 1u);
}

TEST(WorkRosterHistory, WithoutAFittingHistoryKeptDaysBridgeOrHistoryIsDropped) {
  const HistoryScene scene;
  const WorkRosterPeriodRead read = scene.periodRead();
  // Before any history: no icons of earlier items, no whole-history facts.
  const WorkRosterSnapshot bare = read.applyingHistory(nullptr, nullptr);
  EXPECT_FALSE(bare.itemIcons.contains(3));
  EXPECT_FALSE(bare.facts.at(10).firstDay);
  EXPECT_TRUE(bare.facts.at(10).allObservationDays.empty());
  EXPECT_EQ(bare.facts.at(10).observationDays, (Days{"2024-03-05", "2024-03-06"}));

  // Kept from a complete snapshot of a longer period through 2024-03-20.
  WorkRosterWholeHistoryDays kept;
  kept.daysByStream = {{10, {"2024-01-15", "2024-03-01", "2024-03-05"}}, {30, {"2024-03-10"}}};
  kept.throughDay = "2024-03-20";
  const WorkRosterSnapshot bridged = read.applyingHistory(nullptr, &kept);
  EXPECT_EQ(bridged.facts.at(10).firstDay, "2024-01-15");
  EXPECT_EQ(bridged.facts.at(10).allObservationDays,
            (Days{"2024-01-15", "2024-03-01", "2024-03-05", "2024-03-06"}));
  EXPECT_FALSE(bridged.facts.contains(30));
  // A history of another start day does not apply; the kept days do.
  WorkRosterHistory otherDay = scene.history();
  otherDay.key.startDay = "2024-02-01";
  EXPECT_EQ(read.applyingHistory(&otherDay, &kept), bridged);

  // Kept days that end before the day before the start day bridge nothing.
  kept.throughDay = "2024-02-29";
  EXPECT_EQ(read.applyingHistory(nullptr, &kept), bare);
  kept.throughDay = "2024-03-01";
  EXPECT_TRUE(kept.daysBefore("2024-03-02"));
  EXPECT_FALSE(kept.daysBefore("not a day"));
}

TEST(WorkRosterHistory, AllTimeNeedsNoHistory) {
  HistoryScene scene;
  scene.rows.period = StreamRosterPeriod::all;
  const WorkRosterPeriodRead read = scene.periodRead();
  EXPECT_FALSE(read.historyKey);
  const WorkRosterHistory history = scene.history();
  const WorkRosterSnapshot snapshot = read.applyingHistory(&history, nullptr);
  EXPECT_EQ(snapshot.itemIcons.size(), 2u);
  EXPECT_EQ(snapshot.facts.at(10).firstDay, "2024-03-05");
}

TEST(WorkRosterHistory, KeysCompareOwnershipByValue) {
  const HistoryScene scene;
  WorkRosterHistoryKey a = *scene.periodRead().historyKey;
  WorkRosterHistoryKey b = a;
  b.ownership = sharedOwnership();  // another load with the same content
  EXPECT_EQ(a, b);
  b.ownership = std::make_shared<const StreamOwnershipSnapshot>(ownership({{1, 11}}));
  EXPECT_NE(a, b);
  b = a;
  b.olderBlockCount = 4;
  EXPECT_NE(a, b);
  b = a;
  b.earliestOlderDay.reset();
  EXPECT_NE(a, b);
}

TEST(WorkRosterHistory, KeptDaysComeFromEveryStreamWithDays) {
  WorkRosterSnapshot snapshot;
  snapshot.facts[1].allObservationDays = {"2024-03-01"};
  snapshot.facts[2];
  const auto kept = WorkRosterWholeHistoryDays::keptFrom(snapshot, "2024-03-31");
  EXPECT_EQ(kept.daysByStream, (std::map<std::int64_t, Days>{{1, {"2024-03-01"}}}));
  EXPECT_EQ(kept.throughDay, "2024-03-31");
}

}  // namespace
}  // namespace orlune
