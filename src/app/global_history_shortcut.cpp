#include "app/global_history_shortcut.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include "platform/x11_key_grab.h"

namespace orlune {

namespace {

// X11's keysym of the letter h and its Control and Shift masks, written
// out so that Xlib's macros stay out of a unit that includes Qt.
constexpr unsigned long kKeysymH = 0x0068;
constexpr unsigned int kShiftMask = 1U << 0;
constexpr unsigned int kControlMask = 1U << 2;

}  // namespace

std::unique_ptr<GlobalHistoryShortcut> GlobalHistoryShortcut::start(std::function<void()> openHistory) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto grab = X11KeyGrab::grab({}, kKeysymH, kControlMask | kShiftMask);
  if (!grab) return nullptr;
  return std::unique_ptr<GlobalHistoryShortcut>(
      new GlobalHistoryShortcut(std::move(grab), std::move(openHistory)));
}

GlobalHistoryShortcut::GlobalHistoryShortcut(std::unique_ptr<X11KeyGrab> grab,
                                             std::function<void()> openHistory)
    : grab_(std::move(grab)),
      notifier_(new QSocketNotifier(grab_->fd(), QSocketNotifier::Read, this)),
      openHistory_(std::move(openHistory)) {
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    if (grab_->takePresses() > 0 && openHistory_) openHistory_();
  });
  // Events already read into the connection's queue before the notifier.
  if (grab_->takePresses() > 0 && openHistory_) openHistory_();
}

GlobalHistoryShortcut::~GlobalHistoryShortcut() { notifier_->setEnabled(false); }

}  // namespace orlune
