#pragma once

#include <QWidget>
#include <functional>

#include "base/localization.h"
#include "capture/recording/recording_controller.h"
#include "services/app_updating.h"
#include "services/login_item/login_item_controlling.h"
#include "settings/settings_store.h"
#include "settings/working_schedule_texts.h"
#include "ui/settings/settings_write.h"
#include "ui/settings/working_schedule_editor_model.h"
#include "ui/theme/views/live_theme.h"

class QPushButton;

namespace orlune {

class SettingsSliderRow;
class SettingsSwitch;
class WorkingScheduleEditorView;

// The Recording page: "Turn on" while recording is off, Start at login,
// Install updates automatically (only with an updater), Away after and
// Ignore switches under, and the working-schedule editor.
class RecordingSectionView : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    LiveTheme& theme;
    const Localizer& localizer;
    const WorkingScheduleTexts& scheduleTexts;
    SettingsStore& settings;
    // Stores a released slider's patch; the store's observation brings the
    // stored value back.
    std::function<void(const SettingsPatch&)> applyPatch;
    // Registers or unregisters the login item and returns its status again;
    // throws when the desktop refuses.
    std::function<LoginItemStatus(bool on)> setLoginItemEnabled;
    LoginItemStatus loginStatus = LoginItemStatus::notRegistered;
    RecordingController* recording = nullptr;  // absent: no "Turn on" row
    AppUpdating* updater = nullptr;            // absent: no updates row
    WorkingScheduleEditorModel::Save saveSchedule;
  };

  explicit RecordingSectionView(Inputs inputs, QWidget* parent = nullptr);
  ~RecordingSectionView() override;

  QWidget* recordingOffRow() const { return offRow_; }
  QPushButton* turnOnButton() const { return turnOn_; }
  SettingsSwitch* loginSwitch() const { return login_; }
  SettingsSwitch* updatesSwitch() const { return updates_; }
  SettingsSliderRow* awayAfter() const { return away_; }
  SettingsSliderRow* ignoreSwitches() const { return merge_; }
  WorkingScheduleEditorView* scheduleEditor() const { return editor_; }
  LoginItemStatus loginStatus() const { return loginStatus_; }

 private:
  void followRecording();

  Inputs in_;
  LoginItemStatus loginStatus_;
  QWidget* offRow_ = nullptr;
  QWidget* offDivider_ = nullptr;
  QPushButton* turnOn_ = nullptr;
  SettingsSwitch* login_ = nullptr;
  SettingsSwitch* updates_ = nullptr;
  SettingsSliderRow* away_ = nullptr;
  SettingsSliderRow* merge_ = nullptr;
  WorkingScheduleEditorView* editor_ = nullptr;
  SettingsStore::ObserverId settingsObserver_ = 0;
  RecordingController::StateObserverId recordingObserver_ = 0;
};

}  // namespace orlune
