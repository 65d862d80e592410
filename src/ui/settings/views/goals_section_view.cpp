#include "ui/settings/views/goals_section_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "model/streams/goal_pins.h"
#include "ui/settings/settings_slider.h"
#include "ui/settings/views/settings_failure_log.h"
#include "ui/settings/views/settings_form.h"
#include "ui/settings/views/settings_slider_row.h"
#include "ui/settings/views/settings_switch.h"
#include "ui/settings/views/settings_text.h"

namespace orlune {

namespace {

constexpr std::array<GoalKind, 2> kGoalKinds{GoalKind::deepWork, GoalKind::meetingCap};

std::optional<double> readGoal(const GoalPins& goals, GoalKind kind) {
  try {
    return kind == GoalKind::deepWork ? goals.deepWorkGoal() : goals.meetingCapGoal();
  } catch (const std::exception&) {
    return std::nullopt;  // a goal that cannot be read shows as unset
  }
}

}  // namespace

GoalsSectionView::GoalsSectionView(Inputs inputs, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)), self_(std::make_shared<GoalsSectionView*>(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* card = new SettingsFieldSet(in_.theme, this);
  layout->addWidget(card);
  layout->addStretch(1);
  for (const GoalKind kind : kGoalKinds) {
    const GoalSpec& spec = goalSpec(kind);
    states_[index(kind)] = GoalState::opened(kind, std::nullopt);
    auto* control = new QWidget;
    auto* line = new QHBoxLayout(control);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    const SettingsSliderSpec slider{double(spec.minimumHours), double(spec.maximumHours), 1, "h"};
    auto* row = new SettingsSliderRow(in_.theme, in_.localizer, slider, [this, kind](double value) {
      states_[index(kind)] = states_[index(kind)].sliding(kind, value);
      store(kind, GoalState::committed(kind, value));
    });
    auto* toggle = new SettingsSwitch(in_.theme);
    toggle->setEnabled(false);
    // Both controls are read by the goal they set.
    const QString goalName = settingsText(in_.localizer.text(*spec.label));
    row->slider()->setAccessibleName(goalName);
    toggle->setAccessibleName(goalName);
    line->addWidget(row);
    line->addWidget(toggle);
    controls_[index(kind)] = {toggle, row};
    if (kind == GoalKind::meetingCap) card->addDivider();
    card->addRow(new SettingsField(in_.theme, settingsText(in_.localizer.text(*spec.label)),
                                   settingsText(in_.localizer.text(*spec.description)), control, card));
    connect(toggle, &SettingsSwitch::toggled, this, [this, kind](bool on) {
      store(kind, on ? states_[index(kind)].switchedOn() : GoalState::switchedOff());
    });
    connect(row->slider(), &QAbstractSlider::valueChanged, this,
            [this, kind, row] { states_[index(kind)] = states_[index(kind)].sliding(kind, row->value()); });
    showGoal(kind);
  }

  const GoalPins* goals = &in_.goals;
  MainExecutor* main = &in_.main;
  in_.queue.post([goals, main, weak = std::weak_ptr<GoalsSectionView*>(self_)] {
    const std::optional<double> deepWork = readGoal(*goals, GoalKind::deepWork);
    const std::optional<double> meetingCap = readGoal(*goals, GoalKind::meetingCap);
    main->post([weak, deepWork, meetingCap] {
      auto self = weak.lock();
      if (!self || *self == nullptr) return;
      GoalsSectionView* view = *self;
      view->states_[0] = GoalState::opened(GoalKind::deepWork, deepWork);
      view->states_[1] = GoalState::opened(GoalKind::meetingCap, meetingCap);
      view->loaded_ = true;
      for (const GoalKind kind : kGoalKinds) view->showGoal(kind);
    });
  });
}

GoalsSectionView::~GoalsSectionView() { *self_ = nullptr; }

void GoalsSectionView::store(GoalKind kind, GoalState::Write write) {
  const GoalPins* goals = &in_.goals;
  const PinKind pinKind = goalSpec(kind).pinKind;
  in_.write(
      [goals, kind, write, pinKind] {
        if (!write.hours) {
          goals->deletePins(pinKind);
          return;
        }
        const bool accepted = kind == GoalKind::deepWork ? goals->setDeepWorkGoal(*write.hours)
                                                         : goals->setMeetingCapGoal(*write.hours);
        if (!accepted) throw std::invalid_argument("goal out of range");
      },
      [this, weak = std::weak_ptr<GoalsSectionView*>(self_), kind, write](bool stored) {
        auto self = weak.lock();
        if (!self || *self == nullptr) return;
        logSettingsFailure(in_.logger, "goal could not be stored")(stored);
        if (stored) states_[index(kind)] = states_[index(kind)].stored(write);
        showGoal(kind);
      });
  // Until the write answers the controls show what is stored.
  showGoal(kind);
}

void GoalsSectionView::showGoal(GoalKind kind) {
  const GoalState& state = states_[index(kind)];
  const Controls& controls = controls_[index(kind)];
  controls.toggle->setEnabled(loaded_);
  controls.toggle->showOn(state.hours.has_value());
  controls.slider->setVisible(state.hours.has_value());
  controls.slider->showValue(state.slider);
}

}  // namespace orlune
