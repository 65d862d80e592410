#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/install_once.h"
#include "app/launch_opener.h"
#include "app/launch_plan.h"
#include "app/qt_appearance.h"
#include "app/qt_main_executor.h"
#include "app/quit_cause.h"
#include "app/status_panel.h"
#include "app/status_panel_actions.h"
#include "app/zone_change_observers.h"
#include "base/clock.h"
#include "base/lifetime_gate.h"
#include "base/user_folders.h"
#include "services/updater_host.h"
#include "ui/onboarding/history_shortcut_reach.h"
#include "ui/shell/history_selection_store.h"
#include "ui/shell/history_window_controller.h"

namespace orlune {

class AppEnvironment;
class ApplicationHideController;
class CalendarWiring;
class CaptureWiring;
class CrashWiring;
class DatabaseDamageWatch;
class JournalKeeping;
class DatabaseOpening;
class DaySummaryWiring;
class FaviconService;
class GlobalHistoryShortcut;
class LaunchSteps;
class HistoryWindow;
class WindowPointerPosition;
class Logger;
class MainWindow;
class MainWindowCommands;
class NetworkGate;
class OnboardingStatusItem;
class OrluneDatabase;
class PeopleService;
class PersistentEgressLedger;
class PlanningWiring;
class QuitSequence;
class RecordingSettingsStore;
struct SettingsDataSections;
class ReportProblemWiring;
class RetentionWiring;
class SerialExecutor;
class ShellMetaWrites;
class SiteCategoryResolver;
class StatusItemController;
class StatusTrayIcon;
class TodayPanelContent;
class StreamEditor;
class StreamModelPasses;
class TimeZoneWatch;
class UsageCountsReporter;
class UsageCountsSending;
class AppUpdating;
struct LaunchOpening;

// The application's delegate and the owner of every long-lived service, each
// absent until launch wiring makes it. It runs the launch (opening the
// database off the main thread, catching up on the history when stored
// models are out of date, then wiring every service in a fixed order),
// answers the application's events (becoming active, a reopen, a change of
// time zone) and quits in order through one quit request. Main thread only.
class AppDelegate final : public QObject {
 public:
  // Makes the software-update host once the network exists; absent: no
  // updater, and the update command cannot check.
  using UpdaterFactory = std::function<std::shared_ptr<AppUpdating>(
      const NetworkGate& gate, std::function<void(const UpdateCheckOutcome&)> onOutcome)>;
  // Makes the sender of the daily usage counts; absent (or nothing made):
  // no reporter, and screen openings are not counted.
  using UsageSenderFactory = std::function<std::shared_ptr<UsageCountsSending>(const NetworkGate& gate)>;

  AppDelegate(UserFolders folders, const Logger& logger);
  ~AppDelegate() override;
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  UpdaterFactory makeUpdater;
  UsageSenderFactory makeUsageSender;
  // Ends the event loop with a status; by default QCoreApplication::exit.
  std::function<void(int status)> exitApplication;
  // Called on the main thread once the database is open, and once every
  // service is wired.
  std::function<void()> onDatabaseOpened;
  std::function<void()> onWired;
  // Called after each step of wiring with its name and how long it took.
  std::function<void(std::string_view step, std::chrono::nanoseconds took)> onWiringStepTimed;

  // The launch sequence; returns at once (the database opens off the main
  // thread).
  void finishLaunching();
  // The launch's open, started before the delegate was made (before the
  // toolkit connected to the display); finishLaunching takes its outcome.
  // Only before finishLaunching, and once.
  void adoptOpening(StartedOpening started);
  // The application became active: recording, permissions and the plan are
  // refreshed.
  void applicationDidBecomeActive();
  // A second launch or an activation; the startup id (when one came) lets
  // the window system raise the window it asked for. True when a window was
  // already visible.
  bool applicationShouldHandleReopen(bool hasVisibleWindows, const std::string& startupID = {});
  // Another start of the app (or the desktop) asked this one to come
  // forward: the Today panel closes, and the window opens or, when it is
  // already open (minimised or covered among them), is restored, raised and
  // given focus with the window manager's activation request.
  void activateFromAnotherStart(const std::string& startupID);
  // The host's time zone changed.
  void systemTimeZoneDidChange();
  // The one quit request: every way of ending the application comes here,
  // and its cause is logged in one line (the first request's; later ones
  // change nothing).
  void requestQuit(QuitCause cause);
  // The display is gone and the toolkit ends the process as soon as this
  // returns: the quit request's stops run here and now ("quit" stored, the
  // open block closed), waited for within their time limit. The caller
  // ends the process. True when the stops ended.
  bool endWithoutDisplay();
  // The onboarding window was closed: the application quits unless
  // recording is on, in which case it goes on in the tray.
  void onboardingWindowClosed();
  // The session bus went away or came back: recording goes on either way;
  // the log says which parts are off meanwhile, and that they are back.
  void sessionBusPresenceChanged(bool present);
  // The quit's stops did not end within their time limit.
  bool quitWasCut() const;
  // Quits, and asks the program to start again once it has ended (on the
  // journal now at its path).
  void relaunch();
  bool relaunchRequested() const { return relaunch_; }

  // Commands (the tray and the windows call them; app_delegate_windows.cpp).
  // The main window at the latest recorded day (read off the main thread).
  void openHistory();
  void openToday();
  void showHistory(HistorySelection selection);
  // Settings as it was; Settings at a section, remembered for the next start.
  void openSettings();
  void openSettingsSection(SettingsSection section);
  void reportProblem();
  void openStartupWindow();
  // Asks where the pointer is, for the window a command above shows.
  void askWherePointerIs();
  // The main window's and the Hide item's part of finishing onboarding:
  // hiding may be enabled, the window leaves its onboarding size (and
  // closing no longer quits), and the window closes.
  void onboardingDidComplete();
  void hideControllerOnboardingCompleted();
  void mainWindowLeaveOnboarding();
  void closeMainWindow();
  // The tray item is installed: hiding may be enabled.
  void statusItemDidInstall();
  // Hides every window of the application (the Hide item's action).
  void hideApplication();

  // The tray (app_delegate_status_item.cpp). The everyday item is made
  // once, when the environment exists; the onboarding item stands in for
  // it until onboarding completes.
  void installStatusItem();
  // With no system tray on the desktop, the main window opens (once a
  // panel starting beside the app has had a few seconds to appear).
  void openHistoryWhenNoTray(int checksLeft);
  void showOnboardingStatusItem();
  void removeOnboardingStatusItem();
  // Dims the item and says so in its tooltip while recording is paused.
  void refreshStatusItemPauseState();
  // What the Today panel's actions reach, and the panel's content; the
  // panel is empty until a content is given before installation.
  StatusPanelCommands statusPanelCommands();
  const TodayPanelActions& statusPanelActions() const { return statusPanelActions_; }
  StatusPanelContentFactory statusPanelContent;
  StatusItemController* statusItem() const { return statusItemInstallation_.get(); }
  OnboardingStatusItem* onboardingStatusItem() const { return onboardingStatusItem_.get(); }
  StatusTrayIcon& trayIcon();
  // Where Ctrl+Shift+H opens History from: the whole desktop once the
  // keys are taken in an X11 session, else Orlune's windows.
  HistoryShortcutReach historyShortcutReach() const;
  // XDG_SESSION_TYPE says Wayland, or a Wayland display is named.
  bool waylandSession() const;

  // ---- State, for the tests that drive the running app.
  bool catchingUp() const { return catchingUp_; }
  bool wired() const { return wired_; }
  bool hasVisibleWindows() const;
  HistorySelectionStore& historySelection() { return historySelection_; }
  AppEnvironment* environment() { return environment_.get(); }
  OrluneDatabase* database() { return database_.get(); }
  const std::optional<LaunchMarkers>& launchMarkers() const { return markers_; }
  MainWindow* mainWindow() { return mainWindow_.get(); }
  ApplicationHideController* applicationHideController() { return hideController_.get(); }

 private:
  // Launch (app_delegate.cpp).
  void databaseOpened(std::shared_ptr<LaunchOpening> opened);
  void launchFailed(const std::string& title, const std::string& body, const std::string& logLine);
  void catchUpThenWire();
  void installStartupStatusItem();
  void showStartupWindow();
  void setActivationPolicy(ActivationPolicy policy);
  std::unique_ptr<StatusItemController> makeStatusItemController(AppEnvironment& environment);
  // Finalises the past days, one run at a time; `then` runs after the run
  // that covers this call.
  void finalizePastDays(std::function<void()> then = {});
  void afterStreamPass();
  void dayRolledOver();

  // Wiring (app_delegate_wiring.cpp).
  void wireServices();
  void wireCapture();
  void wireNetwork();
  void wireSites();
  void wireQuit();

  // Windows (app_delegate_windows.cpp).
  void makeWindowCommands();
  void makeApplicationHideController(bool onboardingCompleted);
  MainWindow* makeHistoryWindowController();
  void readLatestDay(std::function<void(std::optional<std::string>)> answer);
  void showAbout();
  // The outcome of a check for updates the user started, on the main thread.
  void showUpdateCheckOutcome(const UpdateCheckOutcome& outcome);
  ShellMetaWrites* shellMetaWrites();
  // What the Permissions, Privacy and Data pages reach, brought up to date
  // (app_delegate_settings.cpp).
  std::shared_ptr<SettingsDataSections> settingsDataSections();

  UserFolders folders_;
  const Logger& logger_;
  QtMainExecutor mainExecutor_;
  // What detached threads hand back (the installed applications, the exit
  // of a program the opener started) comes through here: closed first on
  // teardown, so a result that ends later reaches nothing of the delegate.
  LifetimeGate lateResults_;
  QtAppearance appearance_;

  // The fields of the delegate, in the order launch fills them.
  std::shared_ptr<AppUpdating> updater_;
  std::unique_ptr<UsageCountsReporter> usageReporter_;
  UpdateCommand updateCommand_;
  std::unique_ptr<DatabaseOpening> opening_;
  std::unique_ptr<OrluneDatabase> database_;
  std::unique_ptr<DatabaseDamageWatch> damageWatch_;
  // The journal leaving its path, and what cannot be saved.
  std::unique_ptr<JournalKeeping> journalKeeping_;
  bool relaunch_ = false;
  std::unique_ptr<StreamModelPasses> streamModel_;
  // The user's stream edits, one at a time in the order asked, off the UI thread.
  std::unique_ptr<StreamEditor> streamEditor_;
  std::unique_ptr<SerialExecutor> streamEdits_;
  // The wiring's steps, one per turn of the main loop.
  std::unique_ptr<LaunchSteps> wiring_;
  std::unique_ptr<AppEnvironment> environment_;
  std::unique_ptr<DaySummaryWiring> daySummaries_;
  std::unique_ptr<CalendarWiring> calendars_;
  std::unique_ptr<PlanningWiring> planning_;
  std::shared_ptr<PeopleService> people_;
  std::shared_ptr<PersistentEgressLedger> egressLedger_;
  std::unique_ptr<NetworkGate> networkGate_;
  std::unique_ptr<CrashWiring> crashes_;
  // Made at the first Report a Problem…, kept until quit.
  std::unique_ptr<ReportProblemWiring> reportProblem_;
  std::unique_ptr<SiteCategoryResolver> siteCategoryResolver_;
  std::unique_ptr<FaviconService> faviconService_;
  std::unique_ptr<CaptureWiring> capture_;
  std::unique_ptr<RecordingSettingsStore> recordingSettings_;
  std::unique_ptr<RetentionWiring> retention_;
  HistorySelectionStore historySelection_;
  std::unique_ptr<StatusTrayIcon> tray_;
  std::unique_ptr<OnboardingStatusItem> onboardingStatusItem_;
  InstallOnce<StatusItemController> statusItemInstallation_;
  TodayPanelActions statusPanelActions_;
  // The panel's Today view and what it keeps between openings.
  std::unique_ptr<TodayPanelContent> todayPanel_;
  std::unique_ptr<HistoryWindow> startupWindow_;
  std::unique_ptr<ApplicationHideController> hideController_;
  std::unique_ptr<MainWindowCommands> windowCommands_;
  // Made on the first request to show it, kept for the run.
  std::unique_ptr<MainWindow> mainWindow_;
  // The main window's small reads and writes (the latest day, the Settings
  // section, the onboarding flag, the day page's gutter flag), in order, on
  // a queue of their own.
  std::unique_ptr<SerialExecutor> windowQueue_;
  // Where the pointer was when the window was asked for (X11 only).
  std::unique_ptr<WindowPointerPosition> windowPointer_;
  std::unique_ptr<ShellMetaWrites> shellWrites_;
  std::unique_ptr<QuitSequence> quit_;
  std::unique_ptr<TimeZoneWatch> timeZoneWatch_;
  std::unique_ptr<GlobalHistoryShortcut> historyShortcut_;
  ZoneChangeObservers zoneObservers_;
  std::shared_ptr<SettingsDataSections> settingsDataSections_;
  SystemClock usageClock_;
  QTimer streamModelTimer_;
  // Work the delegate runs off the main thread: the launch's open, the
  // settings' purges and the quit's stops.
  std::unique_ptr<SerialExecutor> background_;
  std::unique_ptr<SerialExecutor> quitThread_;
  std::unique_ptr<LaunchOpener> launchOpener_;
  // The font database's first fill from the system's fonts, beside the open.
  std::jthread fontFill_;
  // While it runs, a window's first text would wait for it in one turn of
  // the main loop: another start's activation waits for it here instead.
  bool fillingFonts_ = false;
  std::vector<std::string> activationsAwaitingFonts_;
  void fontsFilled();

  std::optional<LaunchMarkers> markers_;
  // The open's reads for wiring, kept until wiring is done.
  std::shared_ptr<LaunchOpening> launchReads_;
  bool launched_ = false;
  bool catchingUp_ = false;
  bool wiringFailed_ = false;
  bool wired_ = false;
  // The start-up window was up, or a reopen came, while wiring: the main
  // window opens once wiring is done.
  bool openHistoryAfterWiring_ = false;
  bool finalizing_ = false;
  bool finalizeAgain_ = false;
  std::vector<std::function<void()>> afterFinalizing_;
  bool firstStreamPassDone_ = false;
  ActivationPolicy activationPolicy_ = ActivationPolicy::accessory;
  std::shared_ptr<AppDelegate*> self_;
};

}  // namespace orlune
