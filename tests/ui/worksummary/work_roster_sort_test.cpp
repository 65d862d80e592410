#include "ui/worksummary/work_roster_sort.h"

#include <gtest/gtest.h>

#include "model/work/stream_card_facts.h"
#include "ui/worksummary/work_item_log.h"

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
