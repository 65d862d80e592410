#include "app/global_history_shortcut.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <utility>

#include "platform/x11_key_grab.h"

namespace orlune {

namespace {

// X11's keysym of the letter h and its Control and Shift masks, written
// out so that Xlib's macros stay out of a unit that includes Qt.
constexpr unsigned long kKeysymH = 0x0068;
constexpr unsigned int kShiftMask = 1U << 0;
constexpr unsigned int kControlMask = 1U << 2;

}  // namespace

std::unique_ptr<GlobalHistoryShortcut> GlobalHistoryShortcut::start(Options options,
                                                                    std::function<void()> openHistory) {
  std::unique_ptr<X11KeyGrab> grab;
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    grab = X11KeyGrab::grab({}, kKeysymH, kControlMask | kShiftMask);
  std::unique_ptr<GlobalHistoryShortcut> shortcut(
      new GlobalHistoryShortcut(std::move(grab), std::move(openHistory)));
  if (options.waylandSession && options.portal) shortcut->askPortal(std::move(options));
  return shortcut;
}

GlobalHistoryShortcut::GlobalHistoryShortcut(std::unique_ptr<X11KeyGrab> grab,
                                             std::function<void()> openHistory)
    : grab_(std::move(grab)), openHistory_(std::move(openHistory)) {
  settleLimit_.setSingleShot(true);
  connect(&settleLimit_, &QTimer::timeout, this, [this] { settle(); });
  if (!grab_) return;
  notifier_ = new QSocketNotifier(grab_->fd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    if (grab_->takePresses() > 0 && openHistory_) openHistory_();
  });
  // Events already read into the connection's queue before the notifier.
  if (grab_->takePresses() > 0 && openHistory_) openHistory_();
}

GlobalHistoryShortcut::~GlobalHistoryShortcut() {
  if (notifier_) notifier_->setEnabled(false);
}

void GlobalHistoryShortcut::askPortal(Options options) {
  portal_ = std::move(options.portal);
  settled_ = false;
  settleLimit_.start(options.settleLimit);
  const GlobalShortcutsAsk ask =
      options.portalAskedBefore ? GlobalShortcutsAsk::heldAlready : GlobalShortcutsAsk::bind;
  if (ask == GlobalShortcutsAsk::bind) portalAsked_ = std::move(options.portalAsked);
  portal_->bind(
      {{kShortcutId, "Open History", kPreferredTrigger}}, ask,
      [this](const GlobalShortcutsBinding& binding) { portalAnswered(binding); },
      [this](const std::string& id) {
        if (id == kShortcutId && openHistory_) openHistory_();
      });
}

void GlobalHistoryShortcut::portalAnswered(const GlobalShortcutsBinding& binding) {
  const auto* error = std::get_if<GlobalShortcutsError>(&binding);
  if (!error || *error == GlobalShortcutsError::refused) {
    if (auto asked = std::exchange(portalAsked_, nullptr)) asked();
  }
  // Each answer is the whole list: the keys may also have gone.
  portalBound_ = false;
  if (const auto* bound = std::get_if<std::vector<BoundGlobalShortcut>>(&binding)) {
    for (const BoundGlobalShortcut& shortcut : *bound) {
      if (shortcut.id == kShortcutId && !shortcut.trigger.empty()) portalBound_ = true;
    }
  }
  settle();
}

void GlobalHistoryShortcut::whenSettled(std::function<void()> settled) {
  if (!settled) return;
  if (settled_) {
    settled();
    return;
  }
  waiting_.push_back(std::move(settled));
}

void GlobalHistoryShortcut::settle() {
  settleLimit_.stop();
  if (settled_) return;
  settled_ = true;
  for (auto& settled : std::exchange(waiting_, {})) settled();
}

}  // namespace orlune
