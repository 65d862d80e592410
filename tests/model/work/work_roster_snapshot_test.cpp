#include "model/work/work_roster_snapshot.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

StreamSummary rosterStream(std::int64_t id, std::string anchor, std::string name = "",
                           std::string status = "active") {
  StreamSummary summary;
  summary.id = id;
  summary.anchorKey = std::move(anchor);
  summary.name = name.empty() ? summary.anchorKey : std::move(name);
  summary.status = std::move(status);
  return summary;
}

StreamMergeHistoryEntry mergeEntry(std::int64_t id, std::string survivor, std::string absorbed,
                                   std::int64_t created, bool active = true) {
  return StreamMergeHistoryEntry{id, std::move(survivor), std::move(absorbed), created, active, false};
}

TEST(WorkRosterSnapshot, EmptySnapshotsAreEqualAndHoldNothing) {
  const WorkRosterSnapshot empty = WorkRosterSnapshot::empty();
  EXPECT_EQ(empty, WorkRosterSnapshot());
  EXPECT_FALSE(empty.periodComparison.period);
  EXPECT_TRUE(empty.periodComparison.windows.empty());
  EXPECT_FALSE(empty.periodComparison.expectedMeasured);
  EXPECT_EQ(empty.periodComparison.windowDays, 0);
  EXPECT_EQ(empty.globalMetrics, WorkGlobalMetrics::empty());
  EXPECT_EQ(empty.globalMetrics.timeOfDay.hours.size(), 24u);
  EXPECT_FALSE(empty.streamSummary("anything"));
}

TEST(WorkRosterSnapshot, AnchorLookupFollowsOneMergeStep) {
  WorkRosterSnapshot snapshot;
  snapshot.roster.active = {rosterStream(1, "A"), rosterStream(3, "both", "active copy")};
  snapshot.roster.dormant = {rosterStream(2, "D", "", "dormant"),
                             rosterStream(4, "both", "dormant copy", "dormant")};
  // "b" was merged into A; B (outside the roster) into A; "c" into B; "d" into D.
  snapshot.roster.absorbed = {{"A", {"B", "b"}}, {"B", {"c"}}, {"D", {"d"}}, {"E", {"e"}}};
  snapshot.everyStream = {{"B", rosterStream(5, "B")}, {"X", rosterStream(6, "X")}};
  const struct {
    const char* key;
    std::optional<std::int64_t> id;
  } cases[] = {
      {"A", 1},
      {"b", 1},
      {"d", 2},
      {"c", 5},  // to B, not on to A
      {"X", 6},
      {"nowhere", std::nullopt},
      {"e", std::nullopt},  // E is known nowhere
      {"both", 3},
  };
  for (const auto& c : cases) {
    const auto found = snapshot.streamSummary(c.key);
    EXPECT_EQ(found ? std::optional<std::int64_t>(found->id) : std::nullopt, c.id) << c.key;
  }
}

TEST(WorkRosterSnapshot, TwoSurvivorsOfOneKeyResolveToTheLatestMergeInForce) {
  WorkRosterSnapshot snapshot;
  snapshot.roster.active = {rosterStream(1, "A"), rosterStream(2, "B"), rosterStream(3, "C")};
  snapshot.roster.absorbed = {{"A", {"k"}}, {"B", {"k"}}, {"C", {"k"}}};
  snapshot.roster.mergeHistory = {
      {"A", {mergeEntry(10, "A", "k", 100)}},
      {"B", {mergeEntry(11, "B", "k", 300, false), mergeEntry(12, "B", "k", 200)}},
      {"C", {mergeEntry(13, "C", "k", 150)}},
  };
  EXPECT_EQ(snapshot.streamSummary("k")->id, 2);
  // Without merge history the smallest survivor key wins.
  snapshot.roster.mergeHistory.clear();
  EXPECT_EQ(snapshot.streamSummary("k")->id, 1);
}

}  // namespace
}  // namespace orlune
