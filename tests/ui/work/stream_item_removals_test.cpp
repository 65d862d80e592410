#include "ui/work/stream_item_removals.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

using State = RemovedWorkItem::State;

WorkItemLogEntry entry(std::int64_t id, std::string label, std::int64_t ms) {
  return {{id, std::move(label), "doc"}, ms};
}

TEST(StreamItemRemovalsTest, RemovalAndUndoFollowTheirAnswers) {
  const WorkItemLogEntry notes = entry(5, "Notes", 60'000);
  struct Case {
    std::optional<std::int64_t> pin;
    std::optional<StreamUndoOutcome> undo;
    std::optional<State> state;  // none: no entry left
    std::optional<std::int64_t> failedID;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, 5},
      {41, std::nullopt, State::removed, std::nullopt},
      {41, StreamUndoOutcome::undone, std::nullopt, std::nullopt},
      {41, StreamUndoOutcome::stale, State::nothingToUndo, std::nullopt},
      {41, StreamUndoOutcome::failed, State::undoFailed, std::nullopt},
  };
  for (const Case& c : cases) {
    StreamItemRemovals removals;
    ASSERT_TRUE(removals.beginRemove(notes, true));
    EXPECT_FALSE(removals.beginRemove(notes, true)) << "a second click sends nothing";
    EXPECT_EQ(removals.beginUndo(5, false), std::nullopt) << "no token yet";
    removals.removeAnswered(notes, c.pin);
    if (c.undo) {
      EXPECT_EQ(removals.beginUndo(5, false), c.pin);
      EXPECT_EQ(removals.items.at(5).state, State::restoring);
      EXPECT_EQ(removals.beginUndo(5, false), std::nullopt) << "restoring twice";
      removals.undoAnswered(5, *c.undo);
    }
    const auto found = removals.items.find(5);
    EXPECT_EQ(found == removals.items.end() ? std::nullopt : std::optional(found->second.state), c.state);
    EXPECT_EQ(removals.removeFailedID, c.failedID);
  }
}

TEST(StreamItemRemovalsTest, UndoAgainAfterAFailureAndOnlyOneUndoAtATime) {
  StreamItemRemovals removals;
  const auto a = entry(1, "A", 1000), b = entry(2, "B", 2000);
  removals.beginRemove(a, true);
  removals.beginRemove(b, true);
  removals.removeAnswered(a, 10);
  removals.removeAnswered(b, 20);
  EXPECT_EQ(removals.beginUndo(1, true), std::nullopt) << "a merge undo runs";
  EXPECT_EQ(removals.beginUndo(1, false), 10);
  EXPECT_EQ(removals.beginUndo(2, false), std::nullopt) << "one undo at a time";
  removals.undoAnswered(1, StreamUndoOutcome::failed);
  EXPECT_EQ(removals.beginUndo(1, false), 10) << "the same token again";
  removals.undoAnswered(1, StreamUndoOutcome::stale);
  EXPECT_EQ(removals.beginUndo(1, false), std::nullopt) << "nothing to undo is final";
  EXPECT_EQ(removals.beginUndo(2, false), 20);
}

TEST(StreamItemRemovalsTest, NotesAndPeriodChanges) {
  StreamItemRemovals removals;
  const auto a = entry(1, "A", 1000), b = entry(2, "B", 2000);
  EXPECT_FALSE(removals.beginRemove(a, false)) << "no loaded stream";
  removals.beginRemove(a, true);
  removals.removeAnswered(a, std::nullopt);
  EXPECT_EQ(removals.removeFailedID, 1);
  removals.beginRemove(b, true);
  EXPECT_EQ(removals.removeFailedID, std::nullopt) << "another removal clears the note";
  removals.forget();
  EXPECT_TRUE(removals.items.empty());
  removals.removeAnswered(b, 7);  // answered after the period changed
  EXPECT_EQ(removals.items.at(2).state, State::removed);
  // An undo answer for an entry forgotten meanwhile stores nothing.
  removals.forget();
  removals.undoAnswered(2, StreamUndoOutcome::failed);
  EXPECT_TRUE(removals.items.empty());
}

TEST(StreamItemRemovalsTest, RemovedItemsStayListedWithTheirTime) {
  const std::vector<StreamMember> members = {{1, "Beta", "doc"}, {2, "alpha", "doc"}, {3, "Gamma", "doc"}};
  const std::map<std::int64_t, std::int64_t> itemMs = {{1, 5000}, {2, 9000}, {4, 7000}};
  std::map<std::int64_t, RemovedWorkItem> removals = {
      {4,
       {entry(4, "Delta", 1000), 70, State::removed}},  // left the members; the period still has time for it
      {5, {entry(5, "Epsilon", 6000), 71, State::removed}},
      {1, {entry(1, "Beta", 3000), std::nullopt, State::removing}},
  };
  auto labels = [](const std::vector<WorkItemLogEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.member.label + " " + std::to_string(e.ms));
    return out;
  };
  EXPECT_EQ(labels(logEntriesKeepingRemovals(members, itemMs, removals, WorkItemLogColumn::time, false)),
            (std::vector<std::string>{"alpha 9000", "Delta 7000", "Epsilon 6000", "Beta 5000"}));
  EXPECT_EQ(labels(logEntriesKeepingRemovals(members, itemMs, {}, WorkItemLogColumn::name, true)),
            (std::vector<std::string>{"alpha 9000", "Beta 5000"}));
}

}  // namespace
}  // namespace orlune
