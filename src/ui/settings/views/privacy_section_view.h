#pragma once

#include <QPixmap>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "base/localization.h"
#include "services/egress_log_entry.h"
#include "settings/recording_settings_store.h"
#include "ui/theme/views/live_theme.h"

class QLineEdit;
class QPushButton;
class QVBoxLayout;

class QTimer;

namespace orlune {

class ClampedText;
class SettingsSwitch;

// The Privacy page: the apps excluded from recording with a search over the
// installed ones, the opt-in usage-data switch with "Reset ID", and the
// request ledger grouped by host and minute. Reads and writes go through
// the given functions, which answer on the main thread. Main thread only.
class PrivacySectionView : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    LiveTheme& theme;
    const Localizer& localizer;
    RecordingSettingsStore* recordingSettings = nullptr;  // absent: nothing to search or list
    // Whether this build counts and sends usage data; when not, the switch
    // is shown off and disabled, and the page says why.
    bool usageCountsAvailable = true;
    // The stored usage-data switch (off when it could not be read).
    std::function<void(std::function<void(bool on)> done)> readUsageSharing;
    std::function<void(bool on, std::function<void(bool stored)> done)> setUsageSharing;
    std::function<void(std::function<void(bool deleted)> done)> resetUsageID;
    // The newest ledger entries; empty when the read failed.
    std::function<void(std::function<void(std::vector<EgressLogEntry>)> done)> readLedger;
    // The picture of an application, or a null one; may answer later
    // through `arrived` (decoded away from the main thread).
    std::function<QPixmap(const std::string& bundleID, const std::filesystem::path& entry,
                          std::function<void()> arrived)>
        appIcon;
    std::function<Calendar()> zone = [] { return Calendar::current(); };
    std::function<void(std::string_view message)> log;
  };

  explicit PrivacySectionView(Inputs inputs, QWidget* parent = nullptr);
  ~PrivacySectionView() override;

  QLineEdit* searchField() const { return search_; }
  SettingsSwitch* usageSwitch() const { return usage_; }
  QPushButton* resetButton() const { return reset_; }
  QPushButton* ledgerButton() const { return ledgerButton_; }
  // The names offered by the search now, and the exclusion rows' texts.
  QStringList resultNames() const;
  QStringList exclusionTexts() const;
  QStringList ledgerTexts() const;
  // The add and remove actions of the rows.
  void addExcludedApp(const InstalledApplication& app);
  void removeExcludedApp(const std::string& bundleID);
  void toggleRequestLedger();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refreshResults();
  void refreshExclusions();
  void loadLedger();
  void showLedger(const std::vector<EgressLogEntry>& entries);
  QWidget* appRow(const std::string& bundleID, const std::filesystem::path& entry, const QString& name,
                  const QString& detail, QWidget* action, QWidget* parent);

  Inputs in_;
  QLineEdit* search_ = nullptr;
  QWidget* results_ = nullptr;
  QVBoxLayout* resultRows_ = nullptr;
  QVBoxLayout* exclusionRows_ = nullptr;
  ClampedText* notSaved_ = nullptr;
  // Says what the search found once typing pauses.
  QTimer* resultsSpoken_ = nullptr;
  QString resultsText_;
  SettingsSwitch* usage_ = nullptr;
  bool usageOn_ = false;
  QPushButton* reset_ = nullptr;
  QPushButton* ledgerButton_ = nullptr;
  QWidget* ledger_ = nullptr;
  QVBoxLayout* ledgerRows_ = nullptr;
  bool showingLedger_ = false;
  std::uint64_t ledgerRead_ = 0;
  RecordingSettingsStore::ObserverId observer_ = 0;
  std::shared_ptr<PrivacySectionView*> self_;
};

}  // namespace orlune
