#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "app/main_menu_bar.h"
#include "base/localization.h"
#include "calendar/calendar_source_name.h"
#include "ui/onboarding/onboarding_services.h"
#include "ui/shell/history_window_controller.h"
#include "ui/shell/settings_section.h"
#include "ui/work/stream_editing.h"

namespace orlune {

class AppEnvironment;
class ApplicationHideController;
class CraftPlanService;
class HistorySelectionStore;
class HistoryWindow;
class HomeView;
class ItemIconSource;
class LiveTheme;
class Logger;
class MainExecutor;
class NotificationService;
class PermissionMonitor;
class PortalDesktopAppearance;
class QtTheme;
class RecordingController;
class SerialExecutor;
class ShellMetaWrites;
struct SettingsDataSections;

// The application's one main window: the home view (onboarding, then the
// rail beside the day page or the page host with the Plan page) in the
// window frame, with the main menu bar. Made on the first request to show
// it and kept for the run; closing it hides it. Main thread only.
class MainWindow {
 public:
  struct Inputs {
    AppEnvironment& environment;
    HistorySelectionStore& selection;
    MainExecutor& mainExecutor;
    ApplicationHideController& hide;
    // The window's queue for its small reads and writes (the gutter flag),
    // and the shell's meta writes, which run on that queue too.
    SerialExecutor& queue;
    ShellMetaWrites& metaWrites;
    const Logger* logger = nullptr;
    // Absent: the pages show that nothing records.
    RecordingController* recording = nullptr;
    // The Settings page's permission states and notification requests.
    PermissionMonitor* permissions = nullptr;
    NotificationService* notifications = nullptr;
    // What the Permissions, Privacy and Data pages reach.
    std::shared_ptr<const SettingsDataSections> settingsDataSections;
    // Every edit of a stream from the Streams pages; inert when absent.
    StreamEditing streamEditing = StreamEditing::inert();
    // The stored flag; false when it could not be read.
    bool onboardingCompleted = false;
    std::function<void(ActivationPolicy)> setActivationPolicy;
    // Closing the window while onboarding is unfinished.
    std::function<void()> onIncompleteOnboardingClose;
    // Where the pointer is when the window is shown; default: Qt's answer.
    std::function<std::optional<WindowPoint>()> pointerPosition;
    // Onboarding was stored as finished.
    std::function<void()> onOnboardingCompleted;
    // What the first run's screens reach of the application.
    OnboardingServices onboarding;
    // Asks planning for a refresh, off the main thread.
    std::function<void()> refreshSchedule;
    // The planning service of the plan page, once planning runs; none before.
    std::function<CraftPlanService*()> planService;
    // Opens a section of Settings (the plan page's calendar settings).
    std::function<void(SettingsSection)> openSettingsSection;
    // Where the calendars are read from, for the pages that name it.
    std::function<CalendarSourceName()> calendarSource;
    MainMenuBar::Commands menu;
  };

  explicit MainWindow(Inputs inputs);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HistoryWindow& window() { return *window_; }
  HistoryWindowController& controller();
  HomeView& home() { return *home_; }
  MainMenuBar& menu() { return *menu_; }
  LiveTheme& theme() { return *theme_; }
  bool isVisible() const;

  // Shows the window at the selection (the theme as stored now).
  void show(HistorySelection selection);
  // Onboarding finished: closing no longer quits, and the window returns to
  // its full size.
  void leaveOnboarding();
  void close();

 private:
  Localizer localizer_;
  std::unique_ptr<QtTheme> qtTheme_;
  std::unique_ptr<LiveTheme> theme_;
  std::unique_ptr<PortalDesktopAppearance> desktop_;
  std::unique_ptr<ItemIconSource> itemIcons_;
  SerialExecutor& queue_;
  ShellMetaWrites& metaWrites_;
  AppEnvironment& environment_;
  RecordingController* recording_;
  MainExecutor& mainExecutor_;
  StreamEditing streamEditing_;
  PermissionMonitor* permissions_;
  NotificationService* notifications_;
  std::shared_ptr<const SettingsDataSections> settingsDataSections_;
  std::unique_ptr<HistoryWindow> window_;
  HomeView* home_ = nullptr;
  std::unique_ptr<MainMenuBar> menu_;
  std::uint64_t dayStoreObserver_ = 0;
  std::uint64_t recordingObserver_ = 0;
  std::uint64_t appearanceObserver_ = 0;
};

}  // namespace orlune
