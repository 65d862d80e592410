#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "capture/app_icon_image.h"
#include "capture/context_events.h"
#include "capture/frontmost_app.h"
#include "platform/application_identity.h"
#include "platform/x11_desktop_monitor.h"

namespace orlune {

class MainExecutor;

// The identifier reported while the screen is locked or the screen saver
// runs: the saver has the screen, whatever window lies beneath.
inline constexpr std::string_view kScreenSaverApplicationID = "org.freedesktop.ScreenSaver";

// The front application and its changes on an X11 desktop, from the
// monitor's caches: the active window's process and application identity
// are worked out once per window change on the monitor's thread; reads copy
// the result. Activations and title changes reach their handlers on the
// main executor, a burst of them as one call.
class X11Workspace final : public Workspace, public ContextEvents {
 public:
  struct Options {
    // Whether the session is locked (logind); consulted on every read.
    std::function<bool()> sessionLocked;
  };

  X11Workspace(X11DesktopMonitor& monitor, ApplicationIdentityResolver& identities, MainExecutor& main,
               Options options = {});
  ~X11Workspace() override;

  std::optional<RunningApplication> frontmostApplication() override;

  std::unique_ptr<ContextEventRegistration> observeActivations(
      std::function<void(std::optional<std::int32_t>)> handler) override;
  std::optional<std::int32_t> frontmostProcessID() override;
  std::unique_ptr<ContextEventRegistration> observeProcess(std::int32_t pid,
                                                           std::function<void()> onChange) override;

  // Something inside a process changed (its focused element, a document
  // load): its observers hear of it on the main executor, a burst as one
  // call. Callable from any thread.
  void processContentChanged(std::int32_t pid);

  // The titles of every window of an application (for the meeting scan).
  std::vector<std::string> windowTitles(std::string_view bundleID);
  // The icon of the first window of the application that has one, else
  // the PNG of the desktop entry's icon in the icon theme.
  std::optional<AppIconImage> applicationIcon(std::string_view bundleID);

 private:
  struct Shared;
  void onMonitorChange(X11DesktopMonitor::Change change, const std::optional<X11WindowInfo>& front);
  std::optional<ApplicationIdentity> identify(const X11WindowInfo& window) const;

  X11DesktopMonitor& monitor_;
  ApplicationIdentityResolver& identities_;
  MainExecutor& main_;
  Options options_;
  std::shared_ptr<Shared> shared_;
};

// Where an icon theme keeps an application icon's PNG: the hicolor theme's
// sized folders (largest first), then the pixmaps folder. An absolute Icon
// value that is a PNG is taken as it is.
std::optional<std::filesystem::path> findThemeIconPng(
    std::string_view icon, const std::vector<std::filesystem::path>& dataDirectories);
// $XDG_DATA_HOME (else ~/.local/share), then $XDG_DATA_DIRS (else
// /usr/local/share and /usr/share).
std::vector<std::filesystem::path> xdgDataDirectories();

}  // namespace orlune
