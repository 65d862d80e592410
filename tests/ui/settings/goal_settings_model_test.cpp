#include "ui/settings/goal_settings_model.h"

#include <gtest/gtest.h>

#include <limits>

namespace orlune {
namespace {

TEST(GoalSettingsModelTest, OpensOverWhatIsStored) {
  struct Case {
    GoalKind kind;
    std::optional<double> stored;
    GoalState expected;
  };
  const Case cases[] = {
      {GoalKind::deepWork, std::nullopt, {std::nullopt, 4}},
      {GoalKind::meetingCap, std::nullopt, {std::nullopt, 10}},
      {GoalKind::deepWork, 6, {6, 6}},
      {GoalKind::meetingCap, 25, {25, 25}},
  };
  for (const Case& c : cases) EXPECT_EQ(GoalState::opened(c.kind, c.stored), c.expected);
}

TEST(GoalSettingsModelTest, SwitchAndSliderWriteThenShowWhatWasStored) {
  GoalState state = GoalState::opened(GoalKind::deepWork, std::nullopt);
  // On: the slider's value is stored, and shown once stored.
  const auto on = state.switchedOn();
  EXPECT_EQ(on.hours, 4);
  EXPECT_EQ(state, (GoalState{std::nullopt, 4}));
  state = state.stored(on);
  EXPECT_EQ(state, (GoalState{4, 4}));
  // Dragging changes only the slider; letting go stores the value.
  state = state.sliding(GoalKind::deepWork, 6.6);
  EXPECT_EQ(state, (GoalState{4, 7}));
  state = state.stored(GoalState::committed(GoalKind::deepWork, state.slider));
  EXPECT_EQ(state, (GoalState{7, 7}));
  // Off deletes and keeps the slider for the next time it is turned on.
  state = state.stored(GoalState::switchedOff());
  EXPECT_EQ(state, (GoalState{std::nullopt, 7}));
  EXPECT_EQ(state.switchedOn().hours, 7);
  // A failed write is never passed to stored(): the state stays put.
}

TEST(GoalSettingsModelTest, CommittedValuesStayInsideTheGoalsRange) {
  struct Case {
    GoalKind kind;
    double value;
    double stored;
  };
  const Case cases[] = {
      {GoalKind::deepWork, 0, 1},    {GoalKind::deepWork, 13, 12},
      {GoalKind::deepWork, 2.4, 2},  {GoalKind::meetingCap, 41, 40},
      {GoalKind::meetingCap, -3, 1}, {GoalKind::meetingCap, std::numeric_limits<double>::quiet_NaN(), 10},
  };
  for (const Case& c : cases) EXPECT_EQ(GoalState::committed(c.kind, c.value).hours, c.stored) << c.value;
  EXPECT_EQ(goalSpec(GoalKind::deepWork).pinKind, PinKind::deepWorkGoal);
  EXPECT_EQ(goalSpec(GoalKind::meetingCap).pinKind, PinKind::meetingCapGoal);
}

}  // namespace
}  // namespace orlune
