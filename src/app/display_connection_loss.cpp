#include "app/display_connection_loss.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <atomic>
#include <utility>

// Last: Xlib's macros must not meet Qt's headers.
#include <X11/Xlib.h>

namespace orlune {

namespace {

// A message handler is a plain function: what it needs lives here, set once
// before the main loop starts.
struct DisplayLossHandling {
  std::function<void()> endSession;
  QtMessageHandler previous = nullptr;
  std::atomic<bool> ending{false};
};

DisplayLossHandling& displayLossHandling() {
  static DisplayLossHandling handling;
  return handling;
}

bool onMainThread() {
  QCoreApplication* application = QCoreApplication::instance();
  return application != nullptr && QThread::currentThread() == application->thread();
}

void endSessionOnce() {
  DisplayLossHandling& handling = displayLossHandling();
  if (handling.ending.exchange(true) || !handling.endSession) return;
  handling.endSession();
}

void onToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  DisplayLossHandling& handling = displayLossHandling();
  if (handling.previous) handling.previous(type, context, message);
  if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg) return;
  if (!onMainThread() || !DisplayConnectionLoss::displayConnectionFailed()) return;
  endSessionOnce();
}

// Xlib's own end for a lost display (exit(1)), when a call through the
// toolkit's Xlib display meets it first: on the main thread the session
// ends here; elsewhere the call returns and the main thread's next turn
// meets the loss.
void onToolkitDisplayLost(Display*, void*) {
  if (onMainThread()) endSessionOnce();
}

}  // namespace

void DisplayConnectionLoss::watch(std::function<void()> endSession) {
  DisplayLossHandling& handling = displayLossHandling();
  handling.endSession = std::move(endSession);
  handling.previous = qInstallMessageHandler(onToolkitMessage);
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 != nullptr && x11->display() != nullptr)
    XSetIOErrorExitHandler(x11->display(), onToolkitDisplayLost, nullptr);
}

bool DisplayConnectionLoss::displayConnectionFailed() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (application == nullptr) return false;
  auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return false;
  return xcb_connection_has_error(x11->connection()) != 0;
}

}  // namespace orlune
