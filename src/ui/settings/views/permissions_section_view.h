#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string_view>

#include "base/localization.h"
#include "capture/recording/permission_monitor.h"
#include "ui/settings/permissions_page_model.h"
#include "ui/settings/views/calendar_source_chooser_view.h"
#include "ui/theme/views/live_theme.h"

class QPushButton;

namespace orlune {

class CalloutView;
class SettingsConfirmationDialog;
class SettingsStatusText;
class SettingsSwitch;

// The Permissions page: Accessibility (assistive technologies switched on),
// Calendar (the desktop's calendars or the chosen calendar folder readable;
// where they are read from is chosen under its row) and People insights,
// each with its status and the callout that says how to fix what is missing.
// The two switches move only once their write was stored; erasing people
// data asks first. Follows the permission monitor. Main thread only.
class PermissionsSectionView : public QWidget {
  Q_OBJECT

 public:
  // `done` runs on the main thread with whether the change was stored.
  using SwitchWrite = std::function<void(bool on, std::function<void(bool stored)> done)>;

  struct Inputs {
    LiveTheme& theme;
    const Localizer& localizer;
    PermissionMonitor* permissions = nullptr;  // absent: blocked, calendar unknown
    bool calendarEnabled = false;              // as stored when the page is made
    bool peopleEnabled = false;
    // When given, the stored switches are read through it (calendar,
    // people; both off when the read failed) and the switches wait for it.
    std::function<void(std::function<void(bool calendar, bool people)> done)> readSwitches;
    SwitchWrite setCalendarEnabled;
    SwitchWrite setPeopleEnabled;
    // "Open Settings": asks for assistive technologies, else starts the
    // desktop's accessibility settings.
    std::function<void()> openAccessibilitySettings;
    // "Grant access": lets the user choose the calendar folder.
    std::function<void()> grantCalendarAccess;
    // Where the calendars are read from, named by the callout; empty: a
    // calendar folder.
    std::function<CalendarSourceName()> calendarSource;
    // "Check Again", when the desktop's calendars cannot be read.
    std::function<void()> checkCalendarAgain;
    // The calendar row's choice of where the calendars are read from: its
    // state (read off the main thread) and the choices, each answering on
    // the main thread once stored. Absent: no choice is shown.
    std::function<void(std::function<void(CalendarSourceChooserState)>)> loadCalendarSources;
    std::function<void(CalendarSourceChoice, std::function<void()> done)> chooseCalendarSource;
    std::function<void(std::function<void()> done)> chooseCalendarFolder;
    std::function<void(const std::string& calendar, bool counts, std::function<void()> done)>
        setCalendarCounted;
    // Erases the people data; `done` learns whether it did. Absent: the
    // confirmation does nothing.
    std::function<void(std::function<void(bool erased)> done)> erasePeople;
    std::function<void(std::string_view message)> log;
    // Shows a confirmation and answers whether it was confirmed; by
    // default the dialog runs modally.
    std::function<bool(SettingsConfirmationDialog&)> confirm;
  };

  explicit PermissionsSectionView(Inputs inputs, QWidget* parent = nullptr);
  ~PermissionsSectionView() override;

  const PermissionsPageState& state() const { return state_; }
  SettingsStatusText* accessibilityStatus() const { return accessibilityStatus_; }
  SettingsStatusText* calendarStatus() const { return calendarStatus_; }
  SettingsSwitch* calendarSwitch() const { return calendarSwitch_; }
  // Shown while the last switch's write failed.
  QWidget* notSavedNotice() const { return notSaved_; }
  SettingsSwitch* peopleSwitch() const { return peopleSwitch_; }
  QWidget* accessibilityCallout() const { return accessibilityCallout_; }
  QWidget* frontWindowCallout() const { return frontWindowCallout_; }
  QPushButton* frontWindowButton() const { return frontWindowButton_; }
  QWidget* calendarGrantCallout() const { return calendarGrantCallout_; }
  QWidget* calendarUnreadableCallout() const { return calendarUnreadableCallout_; }
  CalendarSourceChooserView* calendarSources() const { return calendarSources_; }
  QWidget* eraseRow() const { return eraseRow_; }
  QPushButton* eraseButton() const { return eraseButton_; }
  // Hairlines shown now.
  int visibleDividers() const;

  // The erase flow: the confirmation, then the erase when confirmed.
  void requestPeopleErase();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  void setSwitch(bool calendar, bool on);
  // Reads where the calendars come from again, and their access.
  void reloadCalendarSources();

  Inputs in_;
  PermissionsPageState state_;
  bool calendarEnabled_;
  bool peopleEnabled_;
  SettingsStatusText* accessibilityStatus_ = nullptr;
  SettingsStatusText* calendarStatus_ = nullptr;
  SettingsSwitch* calendarSwitch_ = nullptr;
  SettingsSwitch* peopleSwitch_ = nullptr;
  QWidget* accessibilityCallout_ = nullptr;
  QWidget* frontWindowCallout_ = nullptr;
  CalloutView* frontWindowCalloutView_ = nullptr;
  QPushButton* frontWindowButton_ = nullptr;
  QWidget* frontWindowDivider_ = nullptr;
  QWidget* calendarGrantCallout_ = nullptr;
  QWidget* calendarUnreadableCallout_ = nullptr;
  QPushButton* calendarUnreadableButton_ = nullptr;
  CalendarSourceChooserView* calendarSources_ = nullptr;
  QWidget* eraseRow_ = nullptr;
  QWidget* notSaved_ = nullptr;  // a switch's write failed
  QPushButton* eraseButton_ = nullptr;
  QWidget* dividers_[5] = {};
  PermissionMonitor::ObserverId observer_ = 0;
  std::shared_ptr<PermissionsSectionView*> self_;
};

}  // namespace orlune
