#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace orlune {

class X11KeyGrab;

// Ctrl+Shift+H opens History from anywhere on the desktop, as the first run
// says, not only while an Orlune window has the focus: on X11 the app takes
// the combination for the whole desktop. Elsewhere (a Wayland session), or
// when another program holds the combination, `start` gives nothing and
// the main menu's shortcut alone remains, inside Orlune's windows.
class GlobalHistoryShortcut final : public QObject {
 public:
  static std::unique_ptr<GlobalHistoryShortcut> start(std::function<void()> openHistory);
  ~GlobalHistoryShortcut() override;

 private:
  GlobalHistoryShortcut(std::unique_ptr<X11KeyGrab> grab, std::function<void()> openHistory);

  std::unique_ptr<X11KeyGrab> grab_;
  QSocketNotifier* notifier_;
  std::function<void()> openHistory_;
};

}  // namespace orlune
