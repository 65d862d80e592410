#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "base/localization.h"
#include "database/days/civil_time_eras.h"
#include "settings/recording_settings_store.h"
#include "ui/settings/data_page_model.h"
#include "ui/theme/views/live_theme.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace orlune {

class SettingsConfirmationDialog;
class SettingsStatusText;

// The Data page: where the history lives, the time zone days are recorded
// in (and since when), how long history is kept, and clearing everything.
// A retention choice that deletes days, or whose count cannot be read,
// asks first with the count read away from the main thread; one choice is
// taken at a time, and the picker keeps the keyboard meanwhile. Clearing
// asks, then shows that it runs and how it ended. Main thread only.
class DataSectionView : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    LiveTheme& theme;
    const Localizer& localizer;
    RecordingSettingsStore* recordingSettings = nullptr;
    // Recorded days a policy would delete; nullopt when the count failed.
    std::function<void(RetentionPolicy, std::function<void(std::optional<std::int64_t>)> done)>
        countAffectedDays;
    // The stored civil-time eras (empty when the read failed).
    std::function<void(std::function<void(std::vector<CivilTimeEra>)> done)> loadEras;
    std::function<Calendar()> zone = [] { return Calendar::current(); };
    std::string locale;  // for the zone's name
    // Calls `changed` on the main thread after each change of the host's
    // zone; the returned function stops that.
    std::function<std::function<void()>(std::function<void()> changed)> watchZone;
    // Erases all data; `done` says how it ended. Absent: unavailable.
    std::function<void(std::function<void(ClearAllStatus)> done)> clearAll;
    std::function<void(std::string_view message)> log;
    std::function<bool(SettingsConfirmationDialog&)> confirm;
  };

  explicit DataSectionView(Inputs inputs, QWidget* parent = nullptr);
  ~DataSectionView() override;

  QComboBox* retentionPicker() const { return picker_; }
  QPushButton* clearButton() const { return clear_; }
  QString zoneText() const;
  QString sinceText() const;
  ClearAllStatus clearStatus() const { return clearStatus_; }
  QString clearStatusText() const;

  // The picker's setter and the erase flow.
  void requestRetention(RetentionPolicy policy);
  void requestClearAll();

 private:
  // Shows the pending choice, else the stored one.
  void showStoredRetention();
  void refreshZone();
  void showClearStatus(ClearAllStatus status);

  Inputs in_;
  QComboBox* picker_ = nullptr;
  QPushButton* clear_ = nullptr;
  SettingsStatusText* zoneName_ = nullptr;
  SettingsStatusText* since_ = nullptr;
  SettingsStatusText* clearLine_ = nullptr;
  ClearAllStatus clearStatus_ = ClearAllStatus::idle;
  std::vector<CivilTimeEra> eras_;
  // The choice being counted, asked about or written.
  std::optional<RetentionPolicy> pending_;
  RecordingSettingsStore::ObserverId observer_ = 0;
  std::function<void()> stopWatchingZone_;
  std::shared_ptr<DataSectionView*> self_;
};

}  // namespace orlune
