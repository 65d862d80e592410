#include "ui/settings/working_schedule_editor_model.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

using D = ISOWeekday;

WorkingScheduleState userState(std::int64_t revision,
                               WorkingSchedule schedule = WorkingSchedule::defaultSchedule()) {
  return {std::move(schedule), revision, WorkingScheduleState::Source::userDefined};
}

// A store double: saves when the expected revision is the stored one.
struct FakeScheduleStore {
  WorkingScheduleState state = userState(3);
  std::vector<std::optional<std::int64_t>> expected;
  WorkingScheduleEditorModel* editor = nullptr;

  WorkingScheduleEditorModel::Save saver() {
    return [this](const WorkingSchedule& schedule, std::optional<std::int64_t> revision,
                  std::function<void(bool)> done) {
      expected.push_back(revision);
      const bool saved = revision == state.evidenceCompatibleRevision;
      if (saved) {
        state = userState(*state.evidenceCompatibleRevision + 1, schedule);
        if (editor) editor->storedChanged(state);
      }
      done(saved);
    };
  }
};

TEST(WorkingScheduleEditorModelTest, ValidationMessagesFollowTheDraft) {
  WorkingScheduleEditorModel editor(userState(1));
  editor.startEditing();
  EXPECT_EQ(editor.validationMessage(), std::nullopt);
  for (const auto day : kAllISOWeekdays) editor.setWorkingDay(day, false);
  EXPECT_EQ(editor.validationMessage(), "Choose at least one working day.");
  EXPECT_FALSE(editor.canSave());
  editor.setWorkingDay(D::wednesday, true);
  EXPECT_EQ(editor.validationMessage(), std::nullopt);
  struct Case {
    int start;
    int end;
    bool valid;
  };
  const Case cases[] = {
      {1020, 540, false}, {540, 540, false}, {0, 1440, true}, {540, 1020, true}, {0, 30, true}};
  for (const auto& c : cases) {
    editor.setStartMinute(D::wednesday, c.start);
    editor.setEndMinute(D::wednesday, c.end);
    EXPECT_EQ(editor.validationMessage().has_value(), !c.valid) << c.start << "-" << c.end;
    if (!c.valid) {
      EXPECT_EQ(editor.validationMessage(), "End time must be later than start time on the same day.");
    }
  }
}

TEST(WorkingScheduleEditorModelTest, TickingADayGivesNineToFiveAndPickersKeepOffGridMinutes) {
  WorkingSchedule stored;
  stored.ranges[D::monday] = {545, 1000};
  WorkingScheduleEditorModel editor(userState(1, stored));
  editor.startEditing();
  EXPECT_EQ(editor.startMinute(D::monday), 545);
  EXPECT_EQ(editor.startMinute(D::tuesday), 540);
  EXPECT_EQ(editor.endMinute(D::tuesday), 1020);
  editor.setEndMinute(D::monday, 1440);
  EXPECT_EQ(editor.draft().ranges.at(D::monday), (WorkingTimeRange{545, 1440}));
  editor.setWorkingDay(D::monday, false);
  editor.setWorkingDay(D::monday, true);
  EXPECT_EQ(editor.draft().ranges.at(D::monday), (WorkingTimeRange{540, 1020}));
  editor.setStartMinute(D::sunday, 600);  // a picker on a day off makes it a working day
  EXPECT_EQ(editor.draft().ranges.at(D::sunday), (WorkingTimeRange{600, 1020}));
}

TEST(WorkingScheduleEditorModelTest, SaveSendsTheRevisionStoredWhenItRuns) {
  FakeScheduleStore store;
  WorkingScheduleEditorModel editor(store.state);
  store.editor = &editor;
  editor.startEditing();
  editor.setWorkingDay(D::saturday, true);
  int changes = 0;
  ASSERT_TRUE(editor.save(store.saver(), [&] { ++changes; }));
  EXPECT_EQ(store.expected, (std::vector<std::optional<std::int64_t>>{3}));
  EXPECT_FALSE(editor.isEditing());
  EXPECT_EQ(editor.saveError(), std::nullopt);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(store.state.schedule.ranges.contains(D::saturday));
  EXPECT_EQ(editor.draft(), store.state.schedule);
}

// Another window saves while the user edits: the draft stays, and the
// first Save expects the revision stored by then and succeeds.
TEST(WorkingScheduleEditorModelTest, AScheduleChangedElsewhereWhileEditingDoesNotFailTheFirstSave) {
  FakeScheduleStore store;
  WorkingScheduleEditorModel editor(store.state);
  store.editor = &editor;
  editor.startEditing();
  editor.setWorkingDay(D::saturday, true);
  WorkingSchedule other;
  other.ranges[D::monday] = {480, 960};
  store.state = userState(4, other);
  editor.storedChanged(store.state);
  EXPECT_TRUE(editor.draft().ranges.contains(D::saturday)) << "the draft stays while editing";
  EXPECT_EQ(editor.expectedRevision(), 4);

  ASSERT_TRUE(editor.save(store.saver(), {}));
  EXPECT_EQ(store.expected, (std::vector<std::optional<std::int64_t>>{4}));
  EXPECT_EQ(editor.saveError(), std::nullopt);
  EXPECT_FALSE(editor.isEditing());
  EXPECT_TRUE(store.state.schedule.ranges.contains(D::saturday));
  EXPECT_EQ(store.state.evidenceCompatibleRevision, 5);
}

// A save the store refuses (its revision moved on before the editor heard of
// it) shows the message; Save again expects the revision delivered since.
TEST(WorkingScheduleEditorModelTest, ARefusedSaveShowsTheMessageAndKeepsTheDraft) {
  FakeScheduleStore store;
  WorkingScheduleEditorModel editor(store.state);
  editor.startEditing();
  editor.setWorkingDay(D::saturday, true);
  store.state = userState(4);  // not yet delivered to the editor
  ASSERT_TRUE(editor.save(store.saver(), {}));
  EXPECT_EQ(store.expected.back(), 3);
  EXPECT_TRUE(editor.isEditing());
  EXPECT_EQ(editor.saveError(), "Your previous schedule is still in use. Try saving again.");
  EXPECT_TRUE(editor.draft().ranges.contains(D::saturday));
  editor.storedChanged(store.state);
  ASSERT_TRUE(editor.save(store.saver(), {}));
  EXPECT_EQ(store.expected.back(), 4);
  EXPECT_FALSE(editor.isEditing());
}

TEST(WorkingScheduleEditorModelTest, EditsAndCancelClearTheErrorAndCancelWritesNothing) {
  FakeScheduleStore store;
  store.state = userState(5);
  WorkingScheduleEditorModel editor(userState(4));
  editor.startEditing();
  ASSERT_TRUE(editor.save(store.saver(), {}));
  ASSERT_TRUE(editor.saveError());
  editor.setWorkingDay(D::friday, false);
  EXPECT_EQ(editor.saveError(), std::nullopt);
  editor.cancel();
  EXPECT_FALSE(editor.isEditing());
  EXPECT_EQ(editor.saveError(), std::nullopt);
  EXPECT_EQ(editor.draft(), WorkingSchedule::defaultSchedule());

  WorkingScheduleEditorModel invalid(userState(5));
  invalid.startEditing();
  for (const auto day : kAllISOWeekdays) invalid.setWorkingDay(day, false);
  const auto before = store.expected.size();
  EXPECT_FALSE(invalid.save(store.saver(), {}));
  EXPECT_EQ(store.expected.size(), before);
}

TEST(WorkingScheduleEditorModelTest, WhileViewingTheDraftFollowsTheStore) {
  WorkingScheduleEditorModel editor(userState(1));
  WorkingSchedule other;
  other.ranges[D::monday] = {480, 960};
  editor.storedChanged(userState(2, other));
  EXPECT_EQ(editor.draft(), other);
  editor.startEditing();
  EXPECT_EQ(editor.expectedRevision(), 2);
}

TEST(WorkingScheduleEditorModelTest, TheDescriptionLineDescribesTheStoredScheduleBySource) {
  const Localizer localizer;
  const WorkingScheduleTexts texts(localizer);
  const std::string tail = ". Used to interpret your profile. Recording continues outside these hours.";
  const std::string got = scheduleDescriptionLine(WorkingScheduleState::defaultState(), texts, localizer);
  EXPECT_EQ(got.rfind("Default \u00B7 ", 0), 0u) << got;
  EXPECT_TRUE(got.ends_with(tail)) << got;
  EXPECT_EQ(got.find('\xE2' + std::string("\x80\xAF")), std::string::npos)
      << "no narrow no-break space: " << got;
  EXPECT_EQ(scheduleDescriptionLine(WorkingScheduleState::fallbackState(), texts, localizer)
                .rfind("Default fallback \u00B7 ", 0),
            0u);
  EXPECT_EQ(scheduleDescriptionLine(userState(1), texts, localizer),
            "Mon\u2013Fri \u00B7 9:00 AM\u20135:00 PM" + tail);
}

}  // namespace
}  // namespace orlune
