#include "ui/theme/views/portal_desktop_appearance.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMap>
#include <QStringList>
#include <QVariantMap>
#include <cmath>
#include <utility>

namespace orlune {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeInterfaceNamespace = QStringLiteral("org.gnome.desktop.interface");
// The portal's replies are bounded: a portal that does not answer leaves
// the defaults.
constexpr int kPortalTimeoutMs = 2000;

using PortalSettingsMap = QMap<QString, QVariantMap>;

// A value as it comes off the bus: variants inside variants unwrapped.
QVariant portalPlainValue(QVariant value) {
  for (int depth = 0; depth < 4 && value.canConvert<QDBusVariant>() &&
                      value.metaType() == QMetaType::fromType<QDBusVariant>();
       ++depth) {
    value = qvariant_cast<QDBusVariant>(value).variant();
  }
  return value;
}

std::optional<std::uint32_t> portalUnsigned(const QVariant& value) {
  const auto id = value.metaType().id();
  if (id == QMetaType::UInt || id == QMetaType::Int || id == QMetaType::UShort || id == QMetaType::UChar ||
      id == QMetaType::Short || id == QMetaType::ULongLong || id == QMetaType::LongLong) {
    bool ok = false;
    const auto number = value.toLongLong(&ok);
    if (ok && number >= 0 && number <= 0xFFFFFFFFLL) return static_cast<std::uint32_t>(number);
  }
  return std::nullopt;
}

}  // namespace

PortalDesktopAppearance::PortalDesktopAppearance(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
  qDBusRegisterMetaType<PortalSettingsMap>();
  if (!bus_.isConnected()) {
    hasRead_ = true;
    return;
  }
  bus_.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
               SLOT(settingChanged(QDBusMessage)));
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("ReadAll"));
  call << QStringList{kAppearanceNamespace, kGnomeInterfaceNamespace};
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kPortalTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
    finished->deleteLater();
    hasRead_ = true;
    const QDBusPendingReply<PortalSettingsMap> reply = *finished;
    if (reply.isError()) {
      Q_EMIT appearanceChanged();
      return;
    }
    DesktopAppearance next = current_;
    const PortalSettingsMap settings = reply.value();
    for (auto space = settings.cbegin(); space != settings.cend(); ++space) {
      for (auto entry = space.value().cbegin(); entry != space.value().cend(); ++entry) {
        applySetting(next, space.key(), entry.key(), entry.value());
      }
    }
    update(next);
    Q_EMIT appearanceChanged();
  });
}

void PortalDesktopAppearance::setObserver(std::function<void(const DesktopAppearance&)> observer) {
  observer_ = std::move(observer);
}

void PortalDesktopAppearance::applySetting(DesktopAppearance& appearance, const QString& nameSpace,
                                           const QString& key, const QVariant& raw) {
  const QVariant value = portalPlainValue(raw);
  if (nameSpace == kAppearanceNamespace) {
    const auto number = portalUnsigned(value);
    if (!number) return;
    if (key == QLatin1String("color-scheme")) {
      appearance.colorScheme = *number == 1   ? DesktopColorScheme::dark
                               : *number == 2 ? DesktopColorScheme::light
                                              : DesktopColorScheme::noPreference;
    } else if (key == QLatin1String("contrast")) {
      appearance.increasedContrast = *number == 1;
    }
  } else if (nameSpace == kGnomeInterfaceNamespace) {
    if (key == QLatin1String("enable-animations") && value.metaType().id() == QMetaType::Bool) {
      appearance.reduceMotion = !value.toBool();
    } else if (key == QLatin1String("text-scaling-factor") && value.metaType().id() == QMetaType::Double) {
      const double scale = value.toDouble();
      // The desktop offers 0.5 to 3; anything else is not a usable scale.
      if (std::isfinite(scale) && scale >= 0.5 && scale <= 3.0) appearance.textScale = scale;
    }
  }
}

void PortalDesktopAppearance::settingChanged(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() != 3) return;
  DesktopAppearance next = current_;
  applySetting(next, arguments[0].toString(), arguments[1].toString(), arguments[2]);
  update(next);
  Q_EMIT appearanceChanged();
}

void PortalDesktopAppearance::update(const DesktopAppearance& next) {
  if (next == current_) return;
  current_ = next;
  if (observer_) observer_(current_);
}

}  // namespace orlune
