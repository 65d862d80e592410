#include "ui/worksummary/work_roster_snapshot.h"

#include <gtest/gtest.h>

#include "ui/worksummary/work_item_log.h"
#include "ui/worksummary/work_roster_sort.h"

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

struct SortFacts {
  std::map<std::int64_t, StreamCardFacts> facts;
  mutable int calls = 0;
  WorkRosterFactsOf lookup() const {
    return [this](const StreamSummary& s) -> const StreamCardFacts& {
      ++calls;
      static const StreamCardFacts none;
      const auto found = facts.find(s.id);
      return found == facts.end() ? none : found->second;
    };
  }
};

std::vector<std::int64_t> sortedIDs(std::vector<StreamSummary> streams, WorkRosterSort sort,
                                    const SortFacts& facts) {
  sortWorkRoster(streams, sort, facts.lookup());
  std::vector<std::int64_t> ids;
  for (const auto& s : streams) ids.push_back(s.id);
  return ids;
}

TEST(WorkRosterSort, OrdersByTimeRecencyOrNameWithNameAndIdTieBreaks) {
  SortFacts facts;
  facts.facts[1].totalMs = 50;
  facts.facts[1].lastDay = "2024-03-01";
  facts.facts[2].totalMs = 50;
  facts.facts[2].lastDay = "2024-03-05";
  facts.facts[3].totalMs = 90;
  facts.facts[4].totalMs = 50;
  facts.facts[4].lastDay = "2024-03-05";
  const std::vector<StreamSummary> streams = {rosterStream(4, "d", "beta"), rosterStream(2, "b", "Beta"),
                                              rosterStream(1, "a", "alpha"), rosterStream(3, "c", "Gamma"),
                                              rosterStream(5, "e", "Alpha")};
  EXPECT_EQ(sortedIDs(streams, WorkRosterSort::time, facts), (std::vector<std::int64_t>{3, 1, 2, 4, 5}));
  // No last day sorts after every stream with one.
  EXPECT_EQ(sortedIDs(streams, WorkRosterSort::recent, facts), (std::vector<std::int64_t>{2, 4, 1, 5, 3}));
  facts.calls = 0;
  EXPECT_EQ(sortedIDs(streams, WorkRosterSort::name, facts), (std::vector<std::int64_t>{1, 5, 2, 4, 3}));
  EXPECT_EQ(facts.calls, 0);  // the name order never asks for facts
  EXPECT_TRUE(workRosterPrecedes(streams[2], streams[4], WorkRosterSort::name, facts.lookup()));
}

TEST(WorkRosterSort, RawValuesAndLabels) {
  for (const char* raw : {"time", "recent", "name"}) {
    ASSERT_TRUE(workRosterSortFromRawValue(raw)) << raw;
    EXPECT_EQ(workRosterSortRawValue(*workRosterSortFromRawValue(raw)), raw);
  }
  for (const char* raw : {"Time", "", "Name", "recently"}) {
    EXPECT_FALSE(workRosterSortFromRawValue(raw)) << raw;
    EXPECT_FALSE(workItemLogColumnFromRawValue(raw)) << raw;
  }
  EXPECT_EQ(workItemLogColumnFromRawValue("time"), WorkItemLogColumn::time);
  EXPECT_EQ(workRosterSortTitle(WorkRosterSort::time), "Most time");
  EXPECT_EQ(workRosterSortTitle(WorkRosterSort::recent), "Recently active");
  Localizer french;
  french.addTranslation("Name", "Nom");
  EXPECT_EQ(workRosterSortTitle(WorkRosterSort::name, french), "Nom");
  EXPECT_EQ(workItemLogColumnTitle(WorkItemLogColumn::name, french), "Nom");
  EXPECT_EQ(workItemLogColumnTitle(WorkItemLogColumn::time), "Time");
}

TEST(WorkItemLogEntry, ListsItemsWithTimeInTheChosenOrder) {
  const std::vector<StreamMember> members = {{1, "beta", "doc"},
                                             {2, "Alpha", "doc"},
                                             {3, "Notes", "doc"},
                                             {4, "notes", "doc"},
                                             {5, "unseen", "doc"}};
  const std::map<std::int64_t, std::int64_t> ms = {{1, 60'000}, {2, 60'000}, {3, 10}, {4, 20}};
  const auto ids = [](const std::vector<WorkItemLogEntry>& log) {
    std::vector<std::int64_t> out;
    for (const auto& entry : log) out.push_back(entry.member.id);
    return out;
  };
  EXPECT_EQ(ids(WorkItemLogEntry::entries(members, ms, WorkItemLogColumn::time, false)),
            (std::vector<std::int64_t>{2, 1, 4, 3}));
  EXPECT_EQ(ids(WorkItemLogEntry::entries(members, ms, WorkItemLogColumn::time, true)),
            (std::vector<std::int64_t>{3, 4, 2, 1}));
  EXPECT_EQ(ids(WorkItemLogEntry::entries(members, ms, WorkItemLogColumn::name, false)),
            (std::vector<std::int64_t>{4, 3, 1, 2}));
  EXPECT_EQ(ids(WorkItemLogEntry::entries(members, ms, WorkItemLogColumn::name, true)),
            (std::vector<std::int64_t>{2, 1, 3, 4}));
  EXPECT_TRUE(WorkItemLogEntry::entries({}, ms, WorkItemLogColumn::name, true).empty());
  EXPECT_TRUE(WorkItemLogEntry::entries(members, {}, WorkItemLogColumn::time, true).empty());
}

}  // namespace
}  // namespace orlune
