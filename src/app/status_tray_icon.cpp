#include "app/status_tray_icon.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace orlune {

StatusTrayIcon::StatusTrayIcon() {
  refreshIcon();
  QObject::connect(
      &icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Context) {
          if (onRightClick) onRightClick();
        } else if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
          // Each click counts: a quick second click closes what the first opened.
          if (onLeftClick) onLeftClick();
        }
      });
}

StatusTrayIcon::~StatusTrayIcon() {
  icon_.setContextMenu(nullptr);
  icon_.hide();
}

void StatusTrayIcon::show() {
  ++timesShown_;
  icon_.show();
  if (!saidNoTray_ && !QSystemTrayIcon::isSystemTrayAvailable()) {
    saidNoTray_ = true;
    std::fprintf(stderr, "Orlune: no system tray on this display; running without its icon.\n");
  }
}

void StatusTrayIcon::setToolTip(const std::string& text) { icon_.setToolTip(statusPlainText(text)); }

void StatusTrayIcon::setDimmed(bool dimmed) {
  if (dimmed == dimmed_) return;
  dimmed_ = dimmed;
  refreshIcon();
}

void StatusTrayIcon::setDarkTray(bool dark) {
  if (dark == darkTray_) return;
  darkTray_ = dark;
  refreshIcon();
}

std::optional<QRect> StatusTrayIcon::geometry() const {
  const QRect frame = icon_.geometry();
  if (!frame.isValid() || frame.isEmpty()) return std::nullopt;
  return frame;
}

void StatusTrayIcon::showCritical(const std::string& title, const std::string& body) {
  icon_.showMessage(QString::fromStdString(title), QString::fromStdString(body), QSystemTrayIcon::Critical,
                    0);
}

QIcon StatusTrayIcon::art(bool darkTray, bool dimmed) {
  QSvgRenderer renderer(darkTray ? QStringLiteral(":/orlune/tray/tray-icon-dark.svg")
                                 : QStringLiteral(":/orlune/tray/tray-icon-light.svg"));
  QIcon icon;
  if (!renderer.isValid()) return icon;
  for (int side : {16, 22, 24, 32, 48, 64}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The paused look: the art as a disabled control shows it.
    if (dimmed) painter.setOpacity(0.4);
    renderer.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

void StatusTrayIcon::refreshIcon() { icon_.setIcon(art(darkTray_, dimmed_)); }

QString statusPlainText(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

}  // namespace orlune
