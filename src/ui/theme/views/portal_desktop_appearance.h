#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

#include "ui/theme/desktop_appearance.h"

namespace orlune {

// The desktop's appearance from the settings portal
// (org.freedesktop.portal.Settings): the colour scheme and the contrast of
// org.freedesktop.appearance, and GNOME's enable-animations (off asks for
// reduced motion) and text-scaling-factor where the portal offers them.
// Read once without blocking when made, then followed through the portal's
// SettingChanged signal; the observer runs on the main thread. A missing
// portal or key keeps the defaults (no preference, standard contrast,
// motion on, scale 1).
class PortalDesktopAppearance final : public QObject, public DesktopAppearanceSource {
  Q_OBJECT

 public:
  explicit PortalDesktopAppearance(QDBusConnection bus = QDBusConnection::sessionBus(),
                                   QObject* parent = nullptr);

  DesktopAppearance current() const override { return current_; }
  void setObserver(std::function<void(const DesktopAppearance&)> observer) override;

  // Whether the first read has answered (or failed).
  bool hasRead() const { return hasRead_; }

  // One setting applied to a value: unknown namespaces, keys and values of
  // another type leave it as it was.
  static void applySetting(DesktopAppearance& appearance, const QString& nameSpace, const QString& key,
                           const QVariant& value);

 Q_SIGNALS:
  void appearanceChanged();

 private Q_SLOTS:
  void settingChanged(const QDBusMessage& message);

 private:
  void update(const DesktopAppearance& next);

  QDBusConnection bus_;
  DesktopAppearance current_;
  bool hasRead_ = false;
  std::function<void(const DesktopAppearance&)> observer_;
};

}  // namespace orlune
