// The delegate's tray: the everyday item with its Today panel and menu, the
// onboarding item before it, and the paused look.

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/app_delegate.h"
#include "app/app_environment.h"
#include "app/calendar_wiring.h"
#include "app/capture_wiring.h"
#include "app/global_history_shortcut.h"
#include "app/onboarding_status_item.h"
#include "app/report_problem_wiring.h"
#include "app/status_item_controller.h"
#include "app/status_tray_icon.h"
#include "app/sway_usable_areas.h"
#include "app/today_panel_content.h"
#include "base/bounded_file.h"
#include "capture/recording/permission_monitor.h"
#include "capture/recording/recording_controller.h"
#include "database/days/day_key.h"
#include "platform/compositor_window_processes.h"
#include "platform/tray_host_probe.h"
#include "platform/wayland_session_desktop.h"
#include "things/browser_bundle_ids.h"
#include "ui/shell/status_panel_anchor.h"
#include "ui/shell/tray_background.h"
#include "ui/shell/waybar_style.h"

namespace orlune {

namespace {

// The tray's own background, from its host (GNOME's bar, Plasma's panel,
// waybar); the app's palette only where the host tells nothing.
struct StatusItemTrayHost {
  TrayHost host;
  std::uint32_t pid = 0;  // the tray's process, when known
};

StatusItemTrayHost statusItemTrayHost() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  const TrayWatcherOwner owner = trayWatcherOwner();
  return {trayHostFor(owner.program, desktop ? desktop : ""), owner.pid};
}

bool statusItemTrayIsDark(const StatusItemTrayHost& tray) {
  const TrayHost host = tray.host;
  std::optional<double> hostLightness;
  if (host == TrayHost::plasma) hostLightness = plasmaWindowBackgroundLightness(readKdeGlobals());
  if (host == TrayHost::waybar) {
    if (const auto style = readWaybarStyle(tray.pid)) {
      hostLightness = waybarBarLightness(waybarSheetWithImports(
          style->sheet, style->file,
          [](const std::filesystem::path& file) { return readFileAtMost(file, 256 * 1024); }));
    }
  }
  if (const auto dark = trayBackgroundIsDark(host, hostLightness)) return *dark;
  const QColor window = QApplication::palette().color(QPalette::Window);
  return window.lightnessF() < 0.5;
}

RectF statusItemRect(const QRect& rect) {
  return {static_cast<double>(rect.x()), static_cast<double>(rect.y()), static_cast<double>(rect.width()),
          static_cast<double>(rect.height())};
}

// The screens as XWayland lists them, narrowed to the room sway's bars
// leave (sway tells X11 clients nothing of its layer-shell bars), as sway
// last told it: a click never waits on sway's answer.
std::vector<StatusScreen> statusItemSwayScreens(SwayUsableAreas& usable) {
  std::vector<StatusScreen> screens;
  for (const QScreen* screen : QGuiApplication::screens())
    screens.push_back({statusItemRect(screen->geometry()), statusItemRect(screen->availableGeometry())});
  std::vector<RectF> areas;
  for (const auto& area : usable.areas()) {
    areas.push_back({static_cast<double>(area.x), static_cast<double>(area.y),
                     static_cast<double>(area.width), static_cast<double>(area.height)});
  }
  return narrowedToUsableAreas(std::move(screens), areas);
}

// In a Wayland session the app sees the pointer only over its own windows
// and the tray tells no icon frame: a click opens the panel in the tray's
// corner.
StatusItemController::Desktop statusItemDesktop() {
  StatusItemController::Desktop desktop;
  const char* sessionType = std::getenv("XDG_SESSION_TYPE");
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  const bool wayland = isWaylandSession(sessionType ? sessionType : "", waylandDisplay && *waylandDisplay);
  desktop.pointerFollowsClicks = !wayland;
  if (const char* sway = std::getenv("SWAYSOCK"); wayland && sway && *sway == '/') {
    auto usable = std::make_shared<SwayUsableAreas>(
        [socket = std::filesystem::path(sway)] { return askSwayWorkspaces(socket); });
    desktop.screens = [usable] { return statusItemSwayScreens(*usable); };
  }
  return desktop;
}

}  // namespace

bool AppDelegate::waylandSession() const {
  const char* sessionType = std::getenv("XDG_SESSION_TYPE");
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  return isWaylandSession(sessionType ? sessionType : "", waylandDisplay && *waylandDisplay);
}

HistoryShortcutReach AppDelegate::historyShortcutReach() const {
  return orlune::historyShortcutReach(waylandSession(), historyShortcut_ && historyShortcut_->keysGrabbed(),
                                      historyShortcut_ && historyShortcut_->boundThroughPortal());
}

StatusTrayIcon& AppDelegate::trayIcon() {
  if (!tray_) {
    tray_ = std::make_unique<StatusTrayIcon>();
    tray_->setDarkTray(statusItemTrayIsDark(statusItemTrayHost()));
  }
  return *tray_;
}

StatusPanelCommands AppDelegate::statusPanelCommands() {
  std::weak_ptr<AppDelegate*> weak = self_;
  auto delegate = [weak]() -> AppDelegate* {
    auto self = weak.lock();
    return self && *self ? *self : nullptr;
  };
  StatusPanelCommands commands;
  commands.openHistory = [delegate] {
    if (AppDelegate* self = delegate()) self->openHistory();
  };
  commands.openToday = [delegate] {
    if (AppDelegate* self = delegate()) self->openToday();
  };
  commands.showHistory = [delegate](HistorySelection selection) {
    if (AppDelegate* self = delegate()) self->showHistory(std::move(selection));
  };
  commands.openSettingsSection = [delegate](SettingsSection section) {
    if (AppDelegate* self = delegate()) self->openSettingsSection(std::move(section));
  };
  commands.workRosterStore = [delegate]() -> WorkRosterStore* {
    AppDelegate* self = delegate();
    return self && self->environment_ ? &self->environment_->workRosterStore() : nullptr;
  };
  commands.workItemOpener = [delegate]() -> WorkItemOpener* {
    AppDelegate* self = delegate();
    return self && self->environment_ ? &self->environment_->workItemOpener() : nullptr;
  };
  commands.recordingController = [delegate]() -> RecordingController* {
    AppDelegate* self = delegate();
    return self && self->capture_ ? &self->capture_->recordingController() : nullptr;
  };
  commands.openSettingsPane = [delegate](std::string_view url) {
    AppDelegate* self = delegate();
    if (self && self->capture_) self->capture_->permissionMonitor().openSettingsPane(url);
  };
  commands.isBrowser = [](std::string_view bundleID) { return isBrowserBundleID(bundleID); };
  return commands;
}

void AppDelegate::installStatusItem() {
  if (!environment_) return;
  AppEnvironment& environment = *environment_;
  statusItemInstallation_.install([this, &environment] { return makeStatusItemController(environment); });
  statusItemDidInstall();
}

std::unique_ptr<StatusItemController> AppDelegate::makeStatusItemController(AppEnvironment& environment) {
  statusPanelActions_ = makeStatusPanelActions(statusPanelCommands());
  std::weak_ptr<AppDelegate*> weak = self_;
  if (!statusPanelContent) {
    todayPanel_ = std::make_unique<TodayPanelContent>(
        environment,
        [weak] {
          auto self = weak.lock();
          return self && *self && (*self)->capture_ &&
                 (*self)->capture_->recordingController().state() == RecordingController::State::paused;
        },
        [weak] {
          auto self = weak.lock();
          return self && *self ? (*self)->statusPanelActions_ : TodayPanelActions{};
        },
        [weak] {
          auto self = weak.lock();
          return self && *self && (*self)->calendars_ ? (*self)->calendars_->sourceName()
                                                      : CalendarSourceName{};
        });
    statusPanelContent = todayPanel_->factory();
  }
  auto controller = std::make_unique<StatusItemController>(
      trayIcon(), statusPanelContent,
      [weak] {
        if (auto self = weak.lock(); self && *self) (*self)->openHistory();
      },
      [weak] {
        if (auto self = weak.lock(); self && *self) (*self)->openSettings();
      },
      [weak] {
        if (auto self = weak.lock(); self && *self) (*self)->requestQuit(QuitCause::trayMenu);
      },
      statusItemDesktop());
  controller->setOnTogglePause([weak] {
    auto self = weak.lock();
    if (!self || !*self || !(*self)->capture_) return;
    toggleRecordingUserPause((*self)->capture_->recordingController());
  });
  controller->setOnReportProblem(
      [weak] {
        if (auto self = weak.lock(); self && *self) (*self)->reportProblem();
      },
      ReportProblemWiring::applicationSendsReports());
  StatusItemController* made = controller.get();
  // The look of the moment, before anyone sees the item.
  const bool paused =
      capture_ && capture_->recordingController().state() == RecordingController::State::paused;
  made->setRecordingPaused(paused);
  made->setItemLook(paused, statusItemToolTip(paused));
  return controller;
}

void AppDelegate::openHistoryWhenNoTray(int checksLeft) {
  if (QSystemTrayIcon::isSystemTrayAvailable()) return;
  if (checksLeft > 0) {
    std::weak_ptr<AppDelegate*> weak = self_;
    QTimer::singleShot(250, [weak, checksLeft] {
      if (auto self = weak.lock(); self && *self) (*self)->openHistoryWhenNoTray(checksLeft - 1);
    });
    return;
  }
  logger_.info(LogCategory::History,
               "no system tray on this desktop: the main window opens instead of its icon");
  std::fprintf(stderr, "Orlune: no system tray on this desktop; showing the main window instead.\n");
  if (!hasVisibleWindows()) openHistory();
}

void AppDelegate::refreshStatusItemPauseState() {
  StatusItemController* item = statusItemInstallation_.get();
  if (!item) return;
  const bool paused =
      capture_ && capture_->recordingController().state() == RecordingController::State::paused;
  item->setRecordingPaused(paused);
  item->setItemLook(paused, statusItemToolTip(paused));
}

void AppDelegate::showOnboardingStatusItem() {
  if (!onboardingStatusItem_) {
    std::weak_ptr<AppDelegate*> weak = self_;
    onboardingStatusItem_ = std::make_unique<OnboardingStatusItem>(trayIcon(), [weak] {
      if (auto self = weak.lock(); self && *self) (*self)->openHistory();
    });
  }
  onboardingStatusItem_->show();
}

void AppDelegate::removeOnboardingStatusItem() {
  if (!onboardingStatusItem_) return;
  onboardingStatusItem_->remove();
  onboardingStatusItem_.reset();
}

}  // namespace orlune
