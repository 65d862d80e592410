#include "ui/plan/craft_page_controller.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "calendar/calendar_name_directory.h"
#include "model/planning/craft_persistence.h"
#include "settings/meta_store.h"
#include "stores/store_test_support.h"

namespace orlune {
namespace {

constexpr std::int64_t kMonday = 1'736'121'600'000;  // 2025-01-06 00:00 UTC
constexpr std::int64_t kHour = 3'600'000;
constexpr std::int64_t kNow = kMonday - 3 * 24 * kHour;  // the Friday before

// Records every call and answers when the test says so.
struct FakePlanService final : CraftPlanService {
  void refresh(std::function<void(CraftPlanFailure)> done) override { refreshes.push_back(std::move(done)); }
  void regenerateDraft(std::function<void(CraftPlanFailure)> done) override {
    regenerations.push_back(std::move(done));
  }
  void retryCalendar(std::function<void(CraftPlanFailure)> done) override {
    calendarRetries.push_back(std::move(done));
  }
  void finish(std::int64_t draftID, std::function<void(CraftPlanFinishReply)> done) override {
    finishes.emplace_back(draftID, std::move(done));
  }
  void retryHoldWrite(std::int64_t proposalID, std::function<void(CraftPlanFailure)> done) override {
    holdRetries.emplace_back(proposalID, std::move(done));
  }
  std::vector<std::function<void(CraftPlanFailure)>> refreshes, regenerations, calendarRetries;
  std::vector<std::pair<std::int64_t, std::function<void(CraftPlanFinishReply)>>> finishes;
  std::vector<std::pair<std::int64_t, std::function<void(CraftPlanFailure)>>> holdRetries;
};

struct CraftPageControllerTest : ::testing::Test {
  CraftPageControllerTest() {
    store.readFirstSnapshotInBackground();
    controller = std::make_unique<CraftPageController>(dependencies(&service));
  }

  CraftPageController::Dependencies dependencies(CraftPlanService* planService) {
    CraftPageController::Dependencies d{store, writes, planService, localizer};
    d.calendar = [] { return Calendar::utc(); };
    d.nowMs = [] { return kNow; };
    d.openCalendarSettings = [this] { opened.push_back("calendar"); };
    d.openSystemCalendarSettings = [this] { opened.push_back("folder"); };
    d.logger = &rig.logger;
    return d;
  }

  // Next week's draft: a focus hold on Tuesday, Wednesday and Thursday at
  // 09:00, each a suggestion of its own.
  std::int64_t storeDraft() {
    CraftGeneratedDraft draft;
    draft.targetWeekStart = "2025-01-06";
    draft.targetWeekEnd = "2025-01-12";
    draft.timezoneID = "UTC";
    draft.thresholdMs = 2'700'000;
    draft.state = CraftDraftState::proposed();
    draft.snapshotGeneration = rig.database.queue().write([](Connection& c) {
      c.run(
          "INSERT INTO calendar_snapshot_generations (state, covered_start, covered_end, observed_at, "
          "write_qualified, capability_matrix_version) VALUES ('ready', 0, 1, 0, 1, 1)");
      const std::int64_t generation = c.lastInsertRowId();
      c.run("INSERT INTO meta (key, value) VALUES ('calendarEnabled', '1')");
      return generation;
    });
    for (int day = 1; day <= 3; ++day) {
      const std::int64_t start = kMonday + (24 * day + 9) * kHour;
      draft.standaloneHolds.push_back(
          {"2025-01-06:standalone:" + std::to_string(day), {start, start + kHour}, {}});
    }
    return rig.database.queue().write(
        [&](Connection& c) { return CraftPersistence{c}.activateDraft(draft, kNow).generation.id; });
  }

  // The store's snapshot as a settled calendar leaves it: nothing keeps
  // Finish back.
  void settleCalendar() {
    auto snapshot = store.snapshot();
    snapshot.finishBlocker.reset();
    store.apply(snapshot);
  }

  void open() {
    controller->appeared();
    rig.deliver();
  }

  std::string choices() {
    return rig.database.queue().read([](Connection& c) {
      std::string out;
      c.forEach("SELECT choice FROM craft_proposals ORDER BY id", {},
                [&](const Row& row) { out += (out.empty() ? "" : ",") + row.text("choice"); });
      return out;
    });
  }
  std::int64_t storedCursor() {
    return rig.database.queue().read([](Connection& c) {
      return c.queryInt64("SELECT cursor FROM craft_draft_generations WHERE is_active = 1").value_or(-1);
    });
  }
  std::vector<std::string> craftLog() {
    std::vector<std::string> out;
    for (const auto& record : rig.log->records()) {
      if (record.category == LogCategory::Craft) out.push_back(record.message);
    }
    return out;
  }

  testing::StoreTestRig rig;
  CalendarNameDirectory names;
  Localizer localizer;
  CraftStore store{rig.context(), [] { return Calendar::utc(); }, [] { return kNow; },
                   StoreObservationHooks{}, names};
  CraftPageWrites writes{rig.database.queue(), nullptr, rig.mainExecutor, &rig.logger, [] { return kNow; }};
  FakePlanService service;
  std::vector<std::string> opened;
  std::unique_ptr<CraftPageController> controller;
};

TEST_F(CraftPageControllerTest, OpensOnNextWeekLoadingUntilTheFirstSnapshotArrives) {
  storeDraft();
  controller->appeared();
  EXPECT_EQ(controller->weekOffset(), 1);
  EXPECT_EQ(controller->presentation().readiness.kind, CraftReadinessPresentation::Kind::loading);
  EXPECT_EQ(service.refreshes.size(), 1u);
  rig.deliver();
  EXPECT_TRUE(store.hasLoadedSnapshot());
  EXPECT_EQ(controller->model().reviewGroups.size(), 3u);
  EXPECT_EQ(controller->presentation().controls.weekLabel, "Jan 6\u2013Jan 10");
  controller->disappeared();
  EXPECT_FALSE(store.isObserving());
}

TEST_F(CraftPageControllerTest, AgreeAndSkipWriteTheSuggestionAndAdvanceUntilTheLastOne) {
  storeDraft();
  open();
  for (int step = 0; step < 3; ++step) {
    const auto group = controller->model().reviewGroups[static_cast<std::size_t>(controller->model().cursor)];
    controller->choose(group, step == 1 ? CraftProposalChoice::skipped : CraftProposalChoice::agreed);
    rig.deliver();
  }
  EXPECT_EQ(choices(), "agreed,skipped,agreed");
  EXPECT_EQ(storedCursor(), 2);  // the last suggestion keeps the cursor
  EXPECT_EQ(controller->selectedDay(), "2025-01-09");
  EXPECT_TRUE(craftLog().empty());
}

TEST_F(CraftPageControllerTest, SkipRecordsOnlyTheMovesOfASuggestionThatHasThem) {
  storeDraft();
  open();
  const auto& items = store.snapshot().items;
  CraftReviewGroupModel group;
  group.proposalIDs = {items[0].proposal.id, items[1].proposal.id};
  group.moveProposalIDs = {items[1].proposal.id};
  controller->choose(group, CraftProposalChoice::skipped);
  rig.deliver();
  EXPECT_EQ(choices(), "pending,skipped,pending");
  controller->choose(group, CraftProposalChoice::agreed);
  rig.deliver();
  EXPECT_EQ(choices(), "agreed,agreed,pending");  // Agree records every proposal
}

TEST_F(CraftPageControllerTest, AFailedChoiceWritesNothingOfTheSuggestionAndIsLoggedByType) {
  storeDraft();
  open();
  const auto& items = store.snapshot().items;
  CraftReviewGroupModel group;
  group.sourceDay = "2025-01-07";
  group.proposalIDs = {items[0].proposal.id, items[1].proposal.id};
  int failures = 0;
  for (int n = 1; n < 12; ++n) {
    rig.database.queue().failStatementAfter(n, SQLITE_IOERR);
    controller->choose(group, CraftProposalChoice::agreed);
    rig.database.queue().clearInjectedFailure();
    rig.deliver();
    if (choices() != "pending,pending,pending") break;
    ++failures;
    EXPECT_EQ(storedCursor(), 0) << n;
  }
  EXPECT_GT(failures, 0);
  EXPECT_EQ(choices(), "agreed,agreed,pending");
  const auto log = craftLog();
  ASSERT_EQ(log.size(), static_cast<std::size_t>(failures));
  EXPECT_EQ(log.front(), "Plan choices could not be saved (SqlError)");
}

TEST_F(CraftPageControllerTest, TheCursorIsClampedIntoTheSuggestionsAndSelectsTheirDay) {
  storeDraft();
  open();
  controller->moveCursor(9);
  rig.deliver();
  EXPECT_EQ(storedCursor(), 2);
  EXPECT_EQ(controller->selectedDay(), "2025-01-09");
  controller->moveCursor(-3);
  rig.deliver();
  EXPECT_EQ(storedCursor(), 0);
  EXPECT_EQ(controller->selectedDay(), "2025-01-07");
  rig.database.queue().failStatementAfter(1, SQLITE_IOERR);
  controller->moveCursor(1);
  rig.database.queue().clearInjectedFailure();
  EXPECT_EQ(craftLog(), std::vector<std::string>{"Plan review position could not be saved (SqlError)"});
}

TEST_F(CraftPageControllerTest, OneFinishPerDraftAndARefusalKeepsItsOwnBlocker) {
  const auto draftID = storeDraft();
  open();
  for (const auto& group : std::vector(controller->model().reviewGroups)) {
    controller->choose(group, CraftProposalChoice::agreed);
    rig.deliver();
  }
  settleCalendar();
  ASSERT_EQ(store.finishState(), CraftFinishState::ready(draftID));
  controller->finish();
  controller->finish();  // validating: ignored
  ASSERT_EQ(service.finishes.size(), 1u);
  EXPECT_EQ(service.finishes[0].first, draftID);
  EXPECT_EQ(store.finishState(), CraftFinishState::validating(draftID));

  service.finishes[0].second({CraftFinishOutcome::blocked(CraftFinishBlocker::Kind::staleDraft), ""});
  EXPECT_EQ(store.finishState(),
            CraftFinishState::blocked(CraftFinishBlocker::of(CraftFinishBlocker::Kind::staleDraft)));

  // The next snapshot makes it ready again; a thrown error reads as a failed validation and is logged.
  settleCalendar();
  ASSERT_EQ(store.finishState(), CraftFinishState::ready(draftID));
  controller->finish();
  ASSERT_EQ(service.finishes.size(), 2u);
  service.finishes[1].second({std::nullopt, "SqlError"});
  EXPECT_EQ(store.finishState(),
            CraftFinishState::blocked(CraftFinishBlocker::of(CraftFinishBlocker::Kind::validationFailed)));
  EXPECT_EQ(craftLog(), std::vector<std::string>{"Plan could not be finished (SqlError)"});
}

TEST_F(CraftPageControllerTest, WithoutAServiceFinishNeverStarts) {
  const auto draftID = storeDraft();
  CraftPageController bare(dependencies(nullptr));
  bare.appeared();
  rig.deliver();
  for (const auto& group : std::vector(bare.model().reviewGroups)) {
    bare.choose(group, CraftProposalChoice::agreed);
    rig.deliver();
  }
  settleCalendar();
  ASSERT_EQ(store.finishState(), CraftFinishState::ready(draftID));
  bare.finish();
  EXPECT_EQ(store.finishState(), CraftFinishState::ready(draftID));
  bare.retryWrite(1);
  bare.perform(CraftReadinessAction::retryCalendar);
  bare.perform(CraftReadinessAction::regenerateDraft);
  EXPECT_TRUE(service.regenerations.empty());
}

TEST_F(CraftPageControllerTest, ActionsReachTheirTargetsAndServiceFailuresAreLogged) {
  open();
  controller->perform(CraftReadinessAction::openCalendarSettings);
  controller->perform(CraftReadinessAction::openSystemCalendarSettings);
  EXPECT_EQ(opened, (std::vector<std::string>{"calendar", "folder"}));
  controller->perform(CraftReadinessAction::regenerateDraft);
  controller->regenerate();
  controller->perform(CraftReadinessAction::retryCalendar);
  controller->retryWrite(42);
  ASSERT_EQ(service.regenerations.size(), 2u);
  ASSERT_EQ(service.calendarRetries.size(), 1u);
  ASSERT_EQ(service.holdRetries.size(), 1u);
  EXPECT_EQ(service.holdRetries[0].first, 42);
  service.holdRetries[0].second(std::string("CalendarWriteError"));
  service.refreshes[0](std::nullopt);
  EXPECT_EQ(craftLog(), std::vector<std::string>{"Plan hold retry failed (CalendarWriteError)"});
}

TEST_F(CraftPageControllerTest, WeeksStepBackWithoutLimitAndForwardOnlyToNextWeek) {
  open();
  controller->nextWeek();
  EXPECT_EQ(controller->weekOffset(), 1);
  controller->previousWeek();
  EXPECT_EQ(controller->presentation().controls.weekPrefix, "This week");
  EXPECT_EQ(controller->presentation().controls.weekLabel, "Dec 30\u2013Jan 3");
  for (int i = 0; i < 60; ++i) controller->previousWeek();
  EXPECT_EQ(controller->weekOffset(), -60);
  EXPECT_EQ(controller->presentation().controls.spokenWeekLabel, "Week of Nov 6\u2013Nov 10");
  controller->nextWeek();
  EXPECT_EQ(controller->weekOffset(), -59);
}

TEST_F(CraftPageControllerTest, TheFilterAndTheChartPreferenceAreStoredAndTheirFailuresLogged) {
  open();
  EXPECT_FALSE(controller->chartCollapsed());  // absent key: expanded
  controller->setChartCollapsed(true);
  controller->changeFilter({{"work"}, false});
  const MetaStore meta(rig.database.queue());
  EXPECT_EQ(meta.read(MetaKey::planLabelChartCollapsed), "1");
  rig.deliver();
  EXPECT_EQ(store.snapshot().filter, (CraftCanvasFilter{{"work"}, false}));  // one filter for every week
  EXPECT_EQ(controller->model().filter, (CraftCanvasFilter{{"work"}, false}));

  rig.database.queue().failStatementAfter(1, SQLITE_IOERR);
  controller->setChartCollapsed(false);
  rig.database.queue().failStatementAfter(1, SQLITE_IOERR);
  controller->changeFilter({});
  rig.database.queue().failStatementAfter(1, SQLITE_IOERR);
  CraftPageController reopened(dependencies(&service));
  reopened.appeared();
  rig.database.queue().clearInjectedFailure();
  rig.deliver();
  EXPECT_FALSE(controller->chartCollapsed());  // the page keeps what it shows
  EXPECT_EQ(meta.read(MetaKey::planLabelChartCollapsed), "1");
  EXPECT_EQ(craftLog(),
            (std::vector<std::string>{"Plan label chart preference could not be saved (SqlError)",
                                      "Plan calendar filter could not be saved (SqlError)",
                                      "Plan label chart preference could not be loaded (SqlError)"}));
}

}  // namespace
}  // namespace orlune
