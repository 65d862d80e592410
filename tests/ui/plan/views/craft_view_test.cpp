#include "ui/plan/views/craft_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "calendar/calendar_name_directory.h"
#include "model/planning/craft_persistence.h"
#include "plan_views_test_app.h"
#include "stores/store_test_support.h"
#include "ui/components/views/clamped_text.h"
#include "ui/components/views/empty_state_view.h"
#include "ui/components/views/screen_reader_announcement.h"
#include "ui/plan/craft_control_texts.h"
#include "ui/plan/views/craft_action_list.h"
#include "ui/plan/views/craft_controls_bar.h"
#include "ui/plan/views/craft_notice_banner.h"
#include "ui/plan/views/craft_review_panel.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

using namespace plan_views_test;

constexpr std::int64_t kViewMonday = 1'736'121'600'000;  // 2025-01-06 00:00 UTC
constexpr std::int64_t kViewHour = 3'600'000;
constexpr std::int64_t kViewNow = kViewMonday - 3 * 24 * kViewHour;

struct RecordingPlanService final : CraftPlanService {
  void refresh(std::function<void(CraftPlanFailure)>) override { ++refreshes; }
  void regenerateDraft(std::function<void(CraftPlanFailure)>) override { ++regenerations; }
  void retryCalendar(std::function<void(CraftPlanFailure)>) override { ++calendarRetries; }
  void finish(std::int64_t, std::function<void(CraftPlanFinishReply)> done) override {
    finishes.push_back(std::move(done));
  }
  void retryHoldWrite(std::int64_t id, std::function<void(CraftPlanFailure)>) override {
    retried.push_back(id);
  }
  int refreshes = 0, regenerations = 0, calendarRetries = 0;
  std::vector<std::function<void(CraftPlanFinishReply)>> finishes;
  std::vector<std::int64_t> retried;
};

// The label of `panel` that a screen reader hears as `name`.
QLabel* craftLabelHeardAs(QWidget& panel, const QString& name) {
  for (QLabel* label : panel.findChildren<QLabel*>()) {
    if (label->accessibleName() == name) return label;
  }
  return nullptr;
}

// Whether `label` paints anything in its leading `side` × `side` square.
bool craftLabelInksLeadingSquare(QLabel& label, int side) {
  const QImage picture = label.grab(QRect(0, 0, side, label.height())).toImage();
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qAlpha(picture.pixel(x, y)) > 0 && picture.pixel(x, y) != picture.pixel(0, 0)) return true;
    }
  }
  return false;
}

struct CraftViewTest : ::testing::Test {
  CraftViewTest() { planViewsApp(); }

  void storeDraft() {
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
      const std::int64_t start = kViewMonday + (24 * day + 9) * kViewHour;
      draft.standaloneHolds.push_back(
          {"2025-01-06:standalone:" + std::to_string(day), {start, start + kViewHour}, {}});
    }
    rig.database.queue().write(
        [&](Connection& c) { return CraftPersistence{c}.activateDraft(draft, kViewNow).generation.id; });
  }

  std::unique_ptr<CraftView> makeView(int width = 1194, int height = 860) {
    CraftView::Dependencies d{rig.context()};
    d.calendarNames = &names;
    d.logger = &rig.logger;
    d.planService = &service;
    d.calendar = [] { return Calendar::utc(); };
    d.nowMs = [] { return kViewNow; };
    d.screenReaderActive = [this] { return screenReader; };
    auto view = std::make_unique<CraftView>(theme, localizer, std::move(d));
    view->resize(width, height);
    view->show();
    settle(*view);
    return view;
  }

  void settle(CraftView& view) {
    rig.deliver();
    QApplication::processEvents();
    view.renderNow();
    QApplication::processEvents();
  }

  void press(QWidget* widget, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier,
                   key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier,
                 key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(widget, &up);
  }

  // Keeps a picture of the view in light and dark.
  void grabBoth(CraftView& view, const QString& name) {
    for (const auto appearance : {AppearanceTheme::light, AppearanceTheme::dark}) {
      theme.setStoredTheme(appearance);
      settle(view);
      keepPlanGrab(view, name + (appearance == AppearanceTheme::light ? QStringLiteral("-light")
                                                                      : QStringLiteral("-dark")));
    }
    theme.setStoredTheme(AppearanceTheme::light);
  }

  testing::StoreTestRig rig;
  CalendarNameDirectory names;
  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;
  RecordingPlanService service;
  bool screenReader = false;
};

TEST_F(CraftViewTest, TheKeyboardWalksEverySuggestionAndFinishes) {
  storeDraft();
  auto view = makeView();
  EXPECT_EQ(service.refreshes, 1);
  ASSERT_TRUE(view->store().hasLoadedSnapshot());
  EXPECT_EQ(view->controls()->weekTitle()->accessibleName(),
            QStringLiteral("Planning for Jan 6\u2013Jan 10"));
  EXPECT_FALSE(view->controls()->nextButton()->isEnabled());
  CraftReviewPanel& panel = *view->reviewPanel();
  ASSERT_TRUE(panel.isVisible());
  grabBoth(*view, QStringLiteral("plan-review-first"));
  for (auto* button : {panel.agreeButton(), panel.skipButton(), panel.previousButton(), panel.nextButton(),
                       panel.finishButton()}) {
    EXPECT_EQ(button->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
  }
  panel.agreeButton()->setFocus();
  press(panel.agreeButton(), Qt::Key_Space);
  settle(*view);
  EXPECT_EQ(panel.model().position, "Suggestion 2 of 3");
  grabBoth(*view, QStringLiteral("plan-review-middle"));
  press(panel.skipButton(), Qt::Key_Return);
  settle(*view);
  EXPECT_EQ(panel.model().position, "Suggestion 3 of 3");
  EXPECT_FALSE(panel.finishButton()->isEnabled());
  press(panel.agreeButton(), Qt::Key_Return);
  settle(*view);
  EXPECT_TRUE(panel.model().badge.has_value());
  // The calendar settles: nothing keeps Finish back.
  auto settled = view->store().snapshot();
  settled.finishBlocker.reset();
  view->store().apply(settled);
  settle(*view);
  EXPECT_TRUE(panel.finishButton()->isEnabled());
  grabBoth(*view, QStringLiteral("plan-review-last"));
  press(panel.previousButton(), Qt::Key_Return);
  settle(*view);
  EXPECT_EQ(panel.model().position, "Suggestion 2 of 3");
  press(panel.nextButton(), Qt::Key_Space);
  settle(*view);
  // The calendar settles: nothing keeps Finish back.
  settled = view->store().snapshot();
  settled.finishBlocker.reset();
  view->store().apply(settled);
  settle(*view);

  press(panel.finishButton(), Qt::Key_Return);
  settle(*view);
  ASSERT_EQ(service.finishes.size(), 1u);
  EXPECT_FALSE(panel.finishButton()->isVisible());
  grabBoth(*view, QStringLiteral("plan-validating"));
  // The checking line shows its words alone; its clock is an icon, not a
  // character the fonts may lack.
  const QString checking = QStringLiteral("Checking Calendar before finishing.");
  QLabel* checkingLine = craftLabelHeardAs(panel, checking);
  ASSERT_NE(checkingLine, nullptr);
  EXPECT_EQ(checkingLine->text().toStdString(), checking.toStdString());
  EXPECT_TRUE(craftLabelInksLeadingSquare(*checkingLine, 12));
  press(panel.finishButton(), Qt::Key_Return);  // hidden and validating: nothing
  EXPECT_EQ(service.finishes.size(), 1u);

  // A failed Finish: the message takes the screen reader's focus.
  screenReader = true;
  service.finishes[0]({std::nullopt, "SqlError"});
  settle(*view);
  ASSERT_TRUE(panel.failureLabel()->isVisible());
  EXPECT_EQ(panel.failureLabel()->text(),
            QStringLiteral("Calendar changed during validation. Review this draft and try again."));
  EXPECT_TRUE(panel.failureLabel()->hasFocus() || !view->isActiveWindow());
  EXPECT_EQ(QApplication::focusWidget() == panel.failureLabel() || !view->isActiveWindow(), true);
  grabBoth(*view, QStringLiteral("plan-finish-failed"));

  // Small window: the side column goes below the week.
  view->resize(730, 640);
  settle(*view);
  grabBoth(*view, QStringLiteral("plan-finish-failed-minimum"));
}

TEST_F(CraftViewTest, TheHoldLineShowsItsTextAfterAnIcon) {
  storeDraft();
  auto view = makeView();
  CraftReviewPanel& panel = *view->reviewPanel();
  ASSERT_TRUE(panel.model().group.has_value());
  const QString hold = QString::fromStdString(panel.model().group->holdText);
  EXPECT_EQ(hold, QStringLiteral("Protect Tuesday 9:00 AM"));
  QLabel* line = craftLabelHeardAs(panel, hold);
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(line->isVisible());
  // No stand-in character before the words: the symbol is drawn as an icon.
  EXPECT_EQ(line->text().toStdString(), hold.toStdString());
  EXPECT_TRUE(craftLabelInksLeadingSquare(*line, 12));
}

TEST_F(CraftViewTest, CommittedPlansListTheirHoldsAndRetryAFailedOne) {
  storeDraft();
  auto view = makeView();
  auto snapshot = view->store().snapshot();
  snapshot.mode = CraftReviewMode::of(CraftReviewMode::Kind::committed);
  std::vector<std::int64_t> ids;
  for (auto& item : snapshot.items) {
    item.proposal.choice = CraftProposalChoice::agreed;
    ids.push_back(item.proposal.id);
  }
  snapshot.holdWriteStates = {{ids[0], CraftHoldWriteState::written},
                              {ids[1], CraftHoldWriteState::failed},
                              {ids[2], CraftHoldWriteState::pending}};
  snapshot.lifecycleCounts = {1, 1, 1, 0};
  view->store().apply(snapshot);
  settle(*view);
  ASSERT_TRUE(view->actionList()->isVisible());
  EXPECT_FALSE(view->reviewPanel()->isVisible());
  ASSERT_EQ(view->actionList()->retryButtons().size(), 1u);
  grabBoth(*view, QStringLiteral("plan-committed"));
  view->resize(730, 640);
  settle(*view);
  grabBoth(*view, QStringLiteral("plan-committed-minimum"));
  press(view->actionList()->retryButtons()[0], Qt::Key_Return);
  EXPECT_EQ(service.retried, std::vector<std::int64_t>{ids[1]});

  // The list follows the holds as their writes go on.
  snapshot.holdWriteStates[ids[1]] = CraftHoldWriteState::written;
  view->store().apply(snapshot);
  settle(*view);
  EXPECT_TRUE(view->actionList()->retryButtons().empty());
}

TEST_F(CraftViewTest, UnavailableAndNoticeStatesShowTheirTextsAndActions) {
  storeDraft();
  auto view = makeView();
  const auto base = view->store().snapshot();
  struct Case {
    QString name;
    CalendarTruthStatus status;
    CraftReviewMode mode;
    bool unavailable;
    bool notice;
  };
  const std::vector<Case> cases = {
      {"plan-calendar-off", CalendarTruthStatus::off, CraftReviewMode::of(CraftReviewMode::Kind::review),
       true, false},
      {"plan-calendar-checking", CalendarTruthStatus::checking,
       CraftReviewMode::of(CraftReviewMode::Kind::review), true, false},
      {"plan-calendar-stale", CalendarTruthStatus::stale, CraftReviewMode::of(CraftReviewMode::Kind::review),
       true, false},
      {"plan-calendar-revoked", CalendarTruthStatus::revoked,
       CraftReviewMode::of(CraftReviewMode::Kind::review), true, false},
      {"plan-calendar-failed", CalendarTruthStatus::failed,
       CraftReviewMode::of(CraftReviewMode::Kind::review), true, false},
      {"plan-stale-draft", CalendarTruthStatus::ready, CraftReviewMode::of(CraftReviewMode::Kind::stale),
       true, false},
      {"plan-no-draft", CalendarTruthStatus::ready, CraftReviewMode::of(CraftReviewMode::Kind::empty), true,
       false},
      {"plan-learning", CalendarTruthStatus::ready,
       CraftReviewMode::learning(CraftLearningReason{CraftNoEligibleFocusOutcomes{}}), false, true},
      {"plan-nothing-to-move", CalendarTruthStatus::ready,
       CraftReviewMode::of(CraftReviewMode::Kind::noSafeDraft), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    auto snapshot = base;
    snapshot.calendarStatus = c.status;
    snapshot.mode = c.mode;
    snapshot.requiresStaleTransition = false;
    view->store().apply(snapshot);
    settle(*view);
    EXPECT_EQ(view->unavailableState() != nullptr && view->unavailableState()->isVisible(), c.unavailable);
    EXPECT_EQ(view->noticeBanner()->isVisible(), c.notice);
    EXPECT_EQ(view->reviewPanel()->isVisible(), false);
    grabBoth(*view, c.name);
    if (c.name == "plan-no-draft") {
      ASSERT_NE(view->unavailableState()->actionButton(), nullptr);
      press(view->unavailableState()->actionButton(), Qt::Key_Space);
      EXPECT_EQ(service.regenerations, 1);
      view->resize(730, 640);
      settle(*view);
      grabBoth(*view, QStringLiteral("plan-no-draft-minimum"));
      view->resize(1194, 860);
    }
  }
}

TEST_F(CraftViewTest, PreviousWeeksShowTheirTitleAndNextReturns) {
  auto view = makeView();
  press(view->controls()->previousButton(), Qt::Key_Return);
  settle(*view);
  EXPECT_EQ(view->controls()->weekTitle()->accessibleName(), QStringLiteral("This week, Dec 30\u2013Jan 3"));
  EXPECT_TRUE(view->controls()->nextButton()->isEnabled());
  press(view->controls()->previousButton(), Qt::Key_Return);
  settle(*view);
  EXPECT_EQ(view->controls()->weekTitle()->accessibleName(), QStringLiteral("Week of Dec 23\u2013Dec 27"));
  press(view->controls()->nextButton(), Qt::Key_Return);
  press(view->controls()->nextButton(), Qt::Key_Return);
  settle(*view);
  EXPECT_EQ(view->controller().weekOffset(), 1);
}

// A week step tells a screen reader the week it reached, in the words the
// title speaks, once the page has settled; the keyboard stays on the steps
// (Next, dimmed on next week, hands it to Previous).
TEST_F(CraftViewTest, AWeekStepIsAnnouncedAndTheKeyboardStaysOnTheSteps) {
  storeDraft();
  auto view = makeView();
  QApplication::setActiveWindow(view.get());
  QToolButton* previous = view->controls()->previousButton();
  QToolButton* next = view->controls()->nextButton();
  const auto step = [&](QToolButton* button, const QString& said) {
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    settle(*view);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastScreenReaderAnnouncement(view.get()) == said; }, 3000))
        << said.toStdString() << " / heard " << lastScreenReaderAnnouncement(view.get()).toStdString();
    EXPECT_EQ(view->controls()->weekTitle()->accessibleName(), said);
  };
  step(previous, QStringLiteral("This week, Dec 30\u2013Jan 3"));
  EXPECT_TRUE(previous->hasFocus());
  step(previous, QStringLiteral("Week of Dec 23\u2013Dec 27"));
  EXPECT_TRUE(previous->hasFocus());
  step(next, QStringLiteral("This week, Dec 30\u2013Jan 3"));
  EXPECT_TRUE(next->hasFocus());
  step(next, QStringLiteral("Planning for Jan 6\u2013Jan 10"));
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(previous->hasFocus());
}

// A step that reaches no other week (refused, or there and back before the
// page showed it) leaves nothing behind: a later model of the same week,
// from an unrelated change, announces nothing; a step that does reach
// another week announces it.
TEST_F(CraftViewTest, OnlyAStepThatReachesAnotherWeekIsAnnounced) {
  int steps = 0;
  CraftControlsBar::Actions actions;
  actions.previousWeek = [&] { ++steps; };
  actions.nextWeek = [&] { ++steps; };
  CraftControlsBar bar(theme, localizer, actions);
  CraftControlsModel model;
  model.weekLabel = "Jan 6\u2013Jan 10";
  model.spokenWeekLabel = "Planning for Jan 6\u2013Jan 10";
  model.hasNext = true;
  bar.setModel(model, {});
  bar.show();

  bar.nextButton()->click();
  ASSERT_EQ(steps, 1);
  model.usableTime = "Appreciable focus time 2h";
  bar.setModel(model, {});
  EXPECT_FALSE(bar.announcementPending());
  model.usableTime = "Appreciable focus time 1h";
  bar.setModel(model, {});
  EXPECT_FALSE(bar.announcementPending());

  bar.previousButton()->click();
  CraftControlsModel earlier = model;
  earlier.weekLabel = "Dec 30\u2013Jan 3";
  earlier.weekPrefix = "This week";
  earlier.spokenWeekLabel = "This week, Dec 30\u2013Jan 3";
  bar.setModel(earlier, {});
  EXPECT_TRUE(bar.announcementPending());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return lastScreenReaderAnnouncement(&bar) == QStringLiteral("This week, Dec 30\u2013Jan 3"); },
      5000));
  // The next change of the week that no step made says nothing.
  bar.setModel(model, {});
  EXPECT_FALSE(bar.announcementPending());
}

// The Plan's fixed control titles come from the page's own localisation
// table, as every other text does: a translated table shows on the buttons,
// in the week steps' names and in the tooltip a week step shows on hover.
TEST_F(CraftViewTest, FixedTitlesAndTheWeekTooltipsComeFromThePagesLocalisation) {
  using namespace craft_control_texts;
  const auto translated = [](const LocalizedString& text) {
    return "\u00ab" + std::string(text.englishDefault) + "\u00bb";
  };
  for (const LocalizedString* text :
       {&kAgree, &kSkip, &kPrevious, &kNext, &kFinish, &kTryAgain, &kPreviousWeek, &kNextWeek})
    localizer.addTranslation(std::string(text->key), translated(*text));
  const auto shown = [&](const LocalizedString& text) { return QString::fromStdString(translated(text)); };
  storeDraft();
  auto view = makeView();
  CraftReviewPanel& panel = *view->reviewPanel();
  ASSERT_TRUE(panel.isVisible());
  const std::vector<std::pair<QPushButton*, const LocalizedString*>> buttons = {
      {panel.agreeButton(), &kAgree}, {panel.skipButton(), &kSkip},     {panel.previousButton(), &kPrevious},
      {panel.nextButton(), &kNext},   {panel.finishButton(), &kFinish},
  };
  for (const auto& [button, text] : buttons) EXPECT_EQ(button->text(), shown(*text)) << text->key;
  for (const auto& [button, text] : std::vector<std::pair<QToolButton*, const LocalizedString*>>{
           {view->controls()->previousButton(), &kPreviousWeek},
           {view->controls()->nextButton(), &kNextWeek}}) {
    SCOPED_TRACE(std::string(text->key));
    EXPECT_EQ(button->accessibleName(), shown(*text));
    EXPECT_EQ(button->toolTip(), shown(*text));
    // The pointer resting on the step shows its tooltip.
    const QPoint at = button->rect().center();
    QHelpEvent hover(QEvent::ToolTip, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), shown(*text));
    QToolTip::hideText();
  }
  // Try Again, on a hold whose write failed.
  CraftActionList list(theme, localizer, [](std::int64_t) {});
  CraftActionListModel failed;
  failed.groups = {{"group", {{"Focus", "Tuesday", {"Failed", "red"}, 42}}}};
  list.setModel(failed);
  ASSERT_EQ(list.retryButtons().size(), 1u);
  EXPECT_EQ(list.retryButtons()[0]->text(), shown(kTryAgain));
}

}  // namespace
}  // namespace orlune
