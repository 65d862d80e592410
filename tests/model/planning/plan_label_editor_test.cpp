#include "model/planning/plan_label_editor.h"

#include <gtest/gtest.h>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/derived_day_writers.h"
#include "model/planning/plan_label_store.h"
#include "plan_label_fixtures.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

using testing::insertPlanTestEvent;

// Records the intervals handed to the profile re-derivation.
class RecordingProfileDays final : public DerivedDayWriters {
 public:
  bool writeRollup(Connection&, const std::string&, const std::vector<Block>&, std::int64_t,
                   const Calendar&) override {
    return false;
  }
  void invalidateDerivedDays(Connection&, const std::vector<std::string>&, std::int64_t,
                             const Calendar&) override {}
  void refreshDerivedDays(Connection&, const std::set<std::string>&, std::int64_t, const Calendar&) override {
  }
  void rederiveOverlappingYouProfileDays(Connection&, const std::vector<MillisecondInterval>& intervals,
                                         std::int64_t, const Calendar&) override {
    ++calls;
    seen.insert(seen.end(), intervals.begin(), intervals.end());
  }
  int calls = 0;
  std::vector<MillisecondInterval> seen;
};

class PlanLabelEditorTest : public ::testing::Test {
 protected:
  PlanLabelEditor editor() {
    return PlanLabelEditor{db.queue(), Calendar::utc(), [] { return std::int64_t{5000}; }, profile};
  }
  std::int64_t epoch() {
    return db.queue().read([](Connection& c) {
      return std::stoll(
          c.queryText("SELECT value FROM meta WHERE key = 'youProfileAuthorityEpoch'").value_or("0"));
    });
  }
  PlanLabelFailureCase refusal(const std::function<void(Connection&)>& edit) {
    const auto before = db.dump({"plan_labels", "plan_label_assignments", "meta"});
    try {
      db.queue().write(edit);
    } catch (const PlanLabelFailure& failure) {
      EXPECT_EQ(db.dump({"plan_labels", "plan_label_assignments", "meta"}), before);
      return failure.error();
    }
    ADD_FAILURE() << "no refusal";
    return PlanLabelFailureCase::emptyName;
  }
  testing::MigratedTestDatabase db;
  RecordingProfileDays profile;
};

TEST_F(PlanLabelEditorTest, CreateTrimsAndRefusesInOrder) {
  const auto e = editor();
  const auto id = db.queue().write([&](Connection& c) {
    return e.create(c, "  Deep work\n", {WorkType::coding, std::nullopt, "repo:a"}, "work", std::nullopt);
  });
  const auto stored = db.queue().read([&](Connection& c) { return PlanLabelStore::label(id, c); });
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->name, "Deep work");
  EXPECT_EQ(stored->match, (PlanLabelMatch{WorkType::coding, std::nullopt, "repo:a"}));
  EXPECT_EQ(epoch(), 0);  // the calendar has no events yet
  // A blank name is reported before a clash; a name clash before a calendar clash.
  EXPECT_EQ(refusal([&](Connection& c) { e.create(c, " \n\t", {}, "work", std::nullopt); }),
            PlanLabelFailureCase::emptyName);
  EXPECT_EQ(refusal([&](Connection& c) { e.create(c, "DEEP WORK", {}, "work", std::nullopt); }),
            PlanLabelFailureCase::duplicateName);
  EXPECT_EQ(refusal([&](Connection& c) { e.create(c, "Other", {}, "work", std::nullopt); }),
            PlanLabelFailureCase::calendarTaken);
  EXPECT_EQ(refusal([&](Connection& c) { e.update(c, 99, "", {}, std::nullopt); }),
            PlanLabelFailureCase::unknownLabel);
  EXPECT_EQ(refusal([&](Connection& c) { e.assign(c, "key:x", 99); }), PlanLabelFailureCase::unknownLabel);
}

TEST_F(PlanLabelEditorTest, CreateWithCalendarAndBlockRefreshesTwice) {
  db.queue().write([](Connection& c) {
    insertPlanTestEvent(c, {.id = 1, .calendarID = "work", .start = 100, .end = 200});
    insertPlanTestEvent(c, {.id = 2, .calendarID = "home", .start = 300, .end = 400, .recurrenceID = "S"});
  });
  const auto e = editor();
  db.queue().write([&](Connection& c) { e.create(c, "Both", {}, "work", std::string("series:S")); });
  EXPECT_EQ(epoch(), 2);
  EXPECT_EQ(profile.seen, (std::vector<MillisecondInterval>{{100, 200}, {300, 400}}));
}

TEST_F(PlanLabelEditorTest, UpdateRenameAloneTouchesNoProfileDay) {
  db.queue().write([](Connection& c) {
    insertPlanTestEvent(c, {.id = 1, .calendarID = "work", .start = 100, .end = 200});
  });
  const auto e = editor();
  const auto id =
      db.queue().write([&](Connection& c) { return e.create(c, "A", {}, std::nullopt, std::nullopt); });
  db.queue().write([&](Connection& c) { e.update(c, id, "A", {}, std::nullopt); });  // own name and calendar
  db.queue().write([&](Connection& c) { e.update(c, id, "Renamed", {}, std::nullopt); });
  EXPECT_EQ(epoch(), 0);
  // A match change with no event before or after touches nothing either.
  db.queue().write([&](Connection& c) {
    e.update(c, id, "Renamed", {WorkType::writing, {}, {}}, std::nullopt);
  });
  EXPECT_EQ(epoch(), 0);
  // Taking the calendar of an event does.
  db.queue().write([&](Connection& c) { e.update(c, id, "Renamed", {WorkType::writing, {}, {}}, "work"); });
  EXPECT_EQ(epoch(), 1);
  EXPECT_EQ(profile.seen, (std::vector<MillisecondInterval>{{100, 200}}));
}

TEST_F(PlanLabelEditorTest, AssignClearAndDelete) {
  db.queue().write([](Connection& c) {
    insertPlanTestEvent(c, {.id = 1, .calendarID = "work", .start = 100, .end = 200});
  });
  const auto e = editor();
  const auto calendarLabel =
      db.queue().write([&](Connection& c) { return e.create(c, "Cal", {}, "work", std::nullopt); });
  const auto blockLabel =
      db.queue().write([&](Connection& c) { return e.create(c, "Blk", {}, std::nullopt, std::nullopt); });
  EXPECT_EQ(epoch(), 1);
  e.assign("key:nothing", blockLabel);  // no stored event: the row, but no epoch
  EXPECT_EQ(epoch(), 1);
  e.assign("key:k1", std::nullopt);  // cleared beats the calendar
  EXPECT_EQ(epoch(), 2);
  auto labelOf = [&] {
    return db.queue().read([](Connection& c) {
      return c.queryInt64("SELECT " + std::string(PlanLabelStore::labelIDExpression(PlanEventAlias::e)) +
                          " FROM events e WHERE e.id = 1");
    });
  };
  EXPECT_EQ(labelOf(), std::nullopt);
  e.assign("key:k1", blockLabel);
  EXPECT_EQ(labelOf(), blockLabel);
  e.remove(blockLabel);  // its assignments go too: the block falls back to its calendar's label
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM plan_label_assignments WHERE label_id IS NOT NULL"), 0);
  EXPECT_EQ(labelOf(), calendarLabel);
  const auto before = epoch();
  e.remove(12345);
  EXPECT_EQ(epoch(), before);
}

TEST_F(PlanLabelEditorTest, EpochOverflowRollsTheEditBack) {
  db.queue().write([](Connection& c) {
    insertPlanTestEvent(c, {.id = 1, .start = 100, .end = 200});
    c.run("INSERT INTO meta (key, value) VALUES ('youProfileAuthorityEpoch', '9223372036854775807')");
  });
  const auto e = editor();
  EXPECT_ANY_THROW(e.assign("key:k1", std::nullopt));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM plan_label_assignments"), 0);
}

TEST_F(PlanLabelEditorTest, RunnerWritesOffTheCallingThreadWithProgress) {
  db.queue().write([](Connection& c) {
    for (std::int64_t id = 1; id <= 100; ++id) {
      insertPlanTestEvent(c, {.id = id, .calendarID = "work", .start = id * 1000, .end = id * 1000 + 500});
    }
  });
  ManualMainExecutor main;
  std::vector<PlanLabelEditOutcome> outcomes;
  std::vector<PlanLabelEditProgress> steps;
  {
    SerialExecutor worker("plan-label-edits");
    PlanLabelEditRunner runner(editor(), worker, main);
    runner.run([](const PlanLabelEditor& e, Connection& c,
                  const PlanLabelEditor::Progress& p) { e.create(c, "Work", {}, "work", std::nullopt, p); },
               [&](PlanLabelEditOutcome outcome) { outcomes.push_back(outcome); },
               [&](PlanLabelEditProgress step) { steps.push_back(step); });
    runner.run(
        [](const PlanLabelEditor& e, Connection& c, const PlanLabelEditor::Progress& p) {
          e.create(c, "work", {}, std::nullopt, std::nullopt, p);
        },
        [&](PlanLabelEditOutcome outcome) { outcomes.push_back(outcome); });
    worker.shutdown();
  }
  EXPECT_TRUE(outcomes.empty());  // nothing reaches the main thread until it runs
  main.runPending();
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_TRUE(outcomes[0].succeeded());
  EXPECT_EQ(outcomes[1].refusal, PlanLabelFailureCase::duplicateName);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), (PlanLabelEditProgress{0, 100}));
  EXPECT_EQ(steps.back(), (PlanLabelEditProgress{100, 100}));
  EXPECT_EQ(steps.size(), 5u);  // 0, 32, 64, 96, 100
  EXPECT_EQ(profile.calls, 4);
}

}  // namespace
}  // namespace orlune
