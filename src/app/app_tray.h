#pragma once

#include <QMenu>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <string>

#include "base/localization.h"

namespace orlune {

// The application's presence in the desktop's tray: one icon that launch
// shows at once as the start-up item ("Catching up on your history", a click
// opens the start-up window) and wiring then turns into the tray item (its
// menu's Quit makes the one quit request). One icon for both, so the tray
// never flickers between them. Main thread only.
class AppTray {
 public:
  explicit AppTray(const Localizer& localizer = Localizer());
  ~AppTray();

  // The start-up item.
  void showCatchingUp(std::function<void()> onClick);
  void removeCatchingUp();
  bool catchingUp() const { return catchingUp_; }
  // The tray item with its menu: Report a Problem… and Quit.
  void showTrayItem(std::function<void()> onReportProblem, std::function<void()> onQuit);
  // A critical message from the tray (the damaged database).
  void showCritical(const std::string& title, const std::string& body);

  QSystemTrayIcon& icon() { return icon_; }
  QString tooltip() const { return icon_.toolTip(); }

 private:
  QSystemTrayIcon icon_;
  QMenu menu_;
  QString catchingUpText_;
  std::function<void()> onClick_;
  bool catchingUp_ = false;
};

}  // namespace orlune
