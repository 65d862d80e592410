#include "app/app_tray.h"

#include <QAction>
#include <cstdio>

#include "app/tray_icon.h"
#include "ui/shell/history_startup_text.h"

namespace orlune {

AppTray::AppTray(const Localizer& localizer)
    : icon_(makeTrayIcon()), catchingUpText_(QString::fromStdString(localizer.text(kCatchingUpOnHistory))) {
  QObject::connect(&icon_, &QSystemTrayIcon::activated, &icon_,
                   [this](QSystemTrayIcon::ActivationReason reason) {
                     if (reason == QSystemTrayIcon::Context) return;
                     if (catchingUp_ && onClick_) onClick_();
                   });
}

AppTray::~AppTray() { icon_.hide(); }

void AppTray::showCatchingUp(std::function<void()> onClick) {
  onClick_ = std::move(onClick);
  catchingUp_ = true;
  icon_.setToolTip(catchingUpText_);
  icon_.show();
}

void AppTray::removeCatchingUp() {
  catchingUp_ = false;
  onClick_ = {};
}

void AppTray::showTrayItem(std::function<void()> onReportProblem, std::function<void()> onQuit) {
  menu_.clear();
  QAction* report = menu_.addAction(QObject::tr("Report a Problem…"));
  QObject::connect(report, &QAction::triggered, &menu_, [onReportProblem = std::move(onReportProblem)] {
    if (onReportProblem) onReportProblem();
  });
  QAction* quit = menu_.addAction(QObject::tr("Quit Orlune"));
  QObject::connect(quit, &QAction::triggered, &menu_, [onQuit = std::move(onQuit)] {
    if (onQuit) onQuit();
  });
  icon_.setToolTip(QStringLiteral("Orlune"));
  icon_.setContextMenu(&menu_);
  icon_.show();
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    std::fprintf(stderr, "Orlune: no system tray on this display; running without its icon.\n");
  }
}

void AppTray::showCritical(const std::string& title, const std::string& body) {
  icon_.showMessage(QString::fromStdString(title), QString::fromStdString(body), QSystemTrayIcon::Critical,
                    0);
}

}  // namespace orlune
