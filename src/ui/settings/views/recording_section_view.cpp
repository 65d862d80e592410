#include "ui/settings/views/recording_section_view.h"

#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/components/views/theme_button.h"
#include "ui/settings/recording_page_model.h"
#include "ui/settings/views/settings_form.h"
#include "ui/settings/views/settings_slider_row.h"
#include "ui/settings/views/settings_switch.h"
#include "ui/settings/views/settings_text.h"
#include "ui/settings/views/working_schedule_editor_view.h"

namespace orlune {

RecordingSectionView::RecordingSectionView(Inputs inputs, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)), loginStatus_(in_.loginStatus) {
  using namespace recording_texts;
  const Localizer& l = in_.localizer;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* card = new SettingsFieldSet(in_.theme, this);
  layout->addWidget(card);

  turnOn_ = new ThemeButton(in_.theme, settingsText(l.text(kTurnOn)), ThemeButton::Style::prominent);
  turnOn_->setDefault(true);
  offRow_ = new SettingsField(in_.theme, settingsText(l.text(kActivityRecording)),
                              settingsText(l.text(kRecordingOff)), turnOn_, card);
  turnOn_->setAccessibleName(settingsText(l.text(kTurnOn)));
  card->addRow(offRow_);
  offDivider_ = new SettingsDivider(in_.theme, card);
  card->addRow(offDivider_);
  connect(turnOn_, &QPushButton::clicked, this, [this] {
    if (in_.recording != nullptr) in_.recording->setRecordingOn();
  });

  login_ = new SettingsSwitch(in_.theme);
  login_->showOn(loginSwitchShownOn(loginStatus_));
  card->addRow(new SettingsField(in_.theme, settingsText(l.text(kStartAtLogin)),
                                 settingsText(l.text(kStartAtLoginDescription)), login_, card));
  connect(login_, &SettingsSwitch::toggled, this, [this](bool on) {
    if (in_.setLoginItemEnabled) loginStatus_ = switchLoginItem(in_.setLoginItemEnabled, on, loginStatus_);
    login_->showOn(loginSwitchShownOn(loginStatus_));
  });
  card->addDivider();

  if (in_.updater != nullptr) {
    updates_ = new SettingsSwitch(in_.theme);
    updates_->showOn(in_.updater->automaticallyDownloadsUpdates());
    card->addRow(new SettingsField(in_.theme, settingsText(l.text(kInstallUpdates)),
                                   settingsText(l.text(kInstallUpdatesDescription)), updates_, card));
    connect(updates_, &SettingsSwitch::toggled, this, [this](bool on) {
      in_.updater->setAutomaticallyDownloadsUpdates(on);
      updates_->showOn(in_.updater->automaticallyDownloadsUpdates());
    });
    card->addDivider();
  }

  auto commit = [this](RecordingThreshold threshold) {
    return [this, threshold](double value) {
      if (in_.applyPatch) in_.applyPatch(thresholdPatch(threshold, value));
    };
  };
  away_ = new SettingsSliderRow(in_.theme, l, kAwayAfterSlider, commit(RecordingThreshold::awayAfter));
  away_->showValue(in_.settings.settings().idleMinutes);
  card->addRow(new SettingsField(in_.theme, settingsText(l.text(kAwayAfter)),
                                 settingsText(l.text(kAwayAfterDescription)), away_, card));
  away_->slider()->setAccessibleName(settingsText(l.text(kAwayAfter)));
  card->addDivider();
  merge_ =
      new SettingsSliderRow(in_.theme, l, kIgnoreSwitchesSlider, commit(RecordingThreshold::ignoreSwitches));
  merge_->showValue(in_.settings.settings().mergeSeconds);
  card->addRow(new SettingsField(in_.theme, settingsText(l.text(kIgnoreSwitches)),
                                 settingsText(l.text(kIgnoreSwitchesDescription)), merge_, card));
  merge_->slider()->setAccessibleName(settingsText(l.text(kIgnoreSwitches)));
  card->addDivider();

  editor_ =
      new WorkingScheduleEditorView(in_.theme, l, in_.scheduleTexts, in_.settings, in_.saveSchedule, card);
  card->addRow(editor_);

  // The sliders show what was stored, rounded and clamped, after every
  // change of the settings, whoever made it.
  // Until the stored settings have arrived they show the defaults and take
  // no changes.
  away_->setEnabled(in_.settings.hasLoaded());
  merge_->setEnabled(in_.settings.hasLoaded());
  settingsObserver_ = in_.settings.addObserver([this] {
    away_->showValue(in_.settings.settings().idleMinutes);
    merge_->showValue(in_.settings.settings().mergeSeconds);
    away_->setEnabled(in_.settings.hasLoaded());
    merge_->setEnabled(in_.settings.hasLoaded());
  });
  if (in_.recording != nullptr) {
    recordingObserver_ = in_.recording->addStateObserver([this] { followRecording(); });
  }
  followRecording();
}

RecordingSectionView::~RecordingSectionView() {
  in_.settings.removeObserver(settingsObserver_);
  if (in_.recording != nullptr) in_.recording->removeStateObserver(recordingObserver_);
}

void RecordingSectionView::followRecording() {
  const bool shown = recordingOffRowShown(
      in_.recording != nullptr ? std::optional<RecordingController::State>(in_.recording->state())
                               : std::nullopt);
  offRow_->setVisible(shown);
  offDivider_->setVisible(shown);
}

}  // namespace orlune
