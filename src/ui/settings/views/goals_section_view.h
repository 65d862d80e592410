#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "base/localization.h"
#include "ui/settings/goal_settings_model.h"
#include "ui/settings/settings_write.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

class GoalPins;
class Logger;
class MainExecutor;
class SerialExecutor;
class SettingsSliderRow;
class SettingsSwitch;

// The Goals page: the deep-work target (hours per working day) and the
// meeting cap (hours per week), each a switch with a slider while set. The
// stored goals are read once on the database queue when the page is made
// (the switches wait, disabled, until then); each change is one write on
// the queue and shows once stored.
class GoalsSectionView : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    LiveTheme& theme;
    const Localizer& localizer;
    const GoalPins& goals;
    SerialExecutor& queue;
    MainExecutor& main;
    SettingsWrite write;
    const Logger* logger = nullptr;
  };

  GoalsSectionView(Inputs inputs, QWidget* parent = nullptr);
  ~GoalsSectionView() override;

  SettingsSwitch* goalSwitch(GoalKind kind) const { return controls_[index(kind)].toggle; }
  SettingsSliderRow* goalSlider(GoalKind kind) const { return controls_[index(kind)].slider; }
  const GoalState& state(GoalKind kind) const { return states_[index(kind)]; }
  bool isLoaded() const { return loaded_; }

 private:
  struct Controls {
    SettingsSwitch* toggle = nullptr;
    SettingsSliderRow* slider = nullptr;
  };
  static std::size_t index(GoalKind kind) { return kind == GoalKind::deepWork ? 0 : 1; }
  void store(GoalKind kind, GoalState::Write write);
  void showGoal(GoalKind kind);

  Inputs in_;
  std::shared_ptr<GoalsSectionView*> self_;
  std::array<GoalState, 2> states_;
  std::array<Controls, 2> controls_;
  bool loaded_ = false;
};

}  // namespace orlune
