#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/portal/global_shortcuts_portal.h"

class QSocketNotifier;

namespace orlune {

class X11KeyGrab;

// Ctrl+Shift+H opens History from anywhere on the desktop, as the first run
// says, not only while an Orlune window has the focus. With the app's
// windows on X11 the app takes the combination for the X display; in a
// Wayland session it also asks the desktop portal's global shortcuts for
// it, the one way there to reach every window. Where neither takes it
// (another program holds the keys, a desktop whose portal has no global
// shortcuts), the main menu's shortcut alone remains, inside Orlune's
// windows.
class GlobalHistoryShortcut final : public QObject {
 public:
  struct Options {
    bool waylandSession = false;
    // The desktop's global shortcuts, asked in a Wayland session; none when
    // null.
    std::unique_ptr<GlobalShortcutsPortal> portal;
    // How long the portal's answer is waited for before the reach counts
    // as settled without it (a later answer still takes the keys).
    std::chrono::milliseconds settleLimit{3000};
    // The portal was given the shortcut at an earlier start: its keys are
    // only followed now, as giving it again has some desktops ask their
    // user again (KDE opens its shortcut settings at each).
    bool portalAskedBefore = false;
    // Runs once the portal has taken the shortcut to its desktop (it
    // answered with keys or none, or its user refused), for that to be
    // kept; not when it has no global shortcuts or gave no answer, which a
    // later start asks again.
    std::function<void()> portalAsked;
  };
  // The portal's name for the shortcut and the keys asked of it.
  static constexpr const char* kShortcutId = "open-history";
  static constexpr const char* kPreferredTrigger = "CTRL+SHIFT+h";

  static std::unique_ptr<GlobalHistoryShortcut> start(Options options, std::function<void()> openHistory);
  ~GlobalHistoryShortcut() override;

  // Whether the X display's keys were taken (they reach X11 windows only).
  bool keysGrabbed() const { return grab_ != nullptr; }
  // Whether the desktop's portal took the shortcut with keys.
  bool boundThroughPortal() const { return portalBound_; }
  // Runs `settled` once what the keys reach is known: at once where no
  // portal is asked, else on the portal's answer or at the limit.
  void whenSettled(std::function<void()> settled);

 private:
  GlobalHistoryShortcut(std::unique_ptr<X11KeyGrab> grab, std::function<void()> openHistory);
  void askPortal(Options options);
  void portalAnswered(const GlobalShortcutsBinding& binding);
  void settle();

  std::unique_ptr<X11KeyGrab> grab_;
  QSocketNotifier* notifier_ = nullptr;
  std::function<void()> openHistory_;
  std::unique_ptr<GlobalShortcutsPortal> portal_;
  std::function<void()> portalAsked_;
  bool portalBound_ = false;
  bool settled_ = true;
  QTimer settleLimit_;
  std::vector<std::function<void()>> waiting_;
};

}  // namespace orlune
