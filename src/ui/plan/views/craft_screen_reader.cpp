#include "ui/plan/views/craft_screen_reader.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>

namespace orlune {

bool craftDesktopScreenReaderEnabled() {
  QDBusInterface properties(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                            QStringLiteral("org.freedesktop.DBus.Properties"), QDBusConnection::sessionBus());
  if (!properties.isValid()) return false;
  properties.setTimeout(200);
  const QDBusReply<QDBusVariant> reply = properties.call(
      QStringLiteral("Get"), QStringLiteral("org.a11y.Status"), QStringLiteral("ScreenReaderEnabled"));
  return reply.isValid() && reply.value().variant().toBool();
}

}  // namespace orlune
