#include "platform/portal/dbus_global_shortcuts_portal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QList>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <utility>

#include "platform/portal/portal_request.h"

namespace orlune {
namespace {

// One entry of the portal's a(sa{sv}) lists of shortcuts.
struct PortalShortcutEntry {
  QString id;
  QVariantMap properties;
};

}  // namespace
}  // namespace orlune

Q_DECLARE_METATYPE(orlune::PortalShortcutEntry)

namespace orlune {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry) {
  argument.beginStructure();
  argument << entry.id << entry.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry) {
  argument.beginStructure();
  argument >> entry.id >> entry.properties;
  argument.endStructure();
  return argument;
}

// The call's own error: the interface or the portal missing is
// `unavailable`, a denial `refused`, anything else (no reply) `failed`.
GlobalShortcutsError callError(const PortalAnswer& answer) {
  if (answer.kind == PortalAnswer::Kind::timedOut) return GlobalShortcutsError::failed;
  if (answer.kind == PortalAnswer::Kind::response) return GlobalShortcutsError::refused;
  const QString& name = answer.errorName;
  for (const char* missing :
       {"org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.UnknownMethod",
        "org.freedesktop.DBus.Error.UnknownInterface", "org.freedesktop.DBus.Error.UnknownObject",
        "org.freedesktop.DBus.Error.NotSupported", "org.freedesktop.portal.Error.NotFound"}) {
    if (name == QLatin1String(missing)) return GlobalShortcutsError::unavailable;
  }
  for (const char* denied :
       {"org.freedesktop.DBus.Error.AccessDenied", "org.freedesktop.portal.Error.NotAllowed",
        "org.freedesktop.portal.Error.Cancelled"}) {
    if (name == QLatin1String(denied)) return GlobalShortcutsError::refused;
  }
  return GlobalShortcutsError::failed;
}

// The portal's a(sa{sv}) list of shortcuts with the keys it took.
std::vector<BoundGlobalShortcut> boundShortcuts(const QDBusArgument& list) {
  std::vector<BoundGlobalShortcut> bound;
  for (const PortalShortcutEntry& entry : qdbus_cast<QList<PortalShortcutEntry>>(list)) {
    bound.push_back({entry.id.toStdString(),
                     entry.properties.value(QStringLiteral("trigger_description")).toString().toStdString()});
  }
  return bound;
}

// A value of a results map that holds a path, sent as one or as a string.
QString pathValue(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
    return value.value<QDBusObjectPath>().path();
  return value.toString();
}

}  // namespace

DBusGlobalShortcutsPortal::DBusGlobalShortcutsPortal(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
  qDBusRegisterMetaType<PortalShortcutEntry>();
  qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
}

DBusGlobalShortcutsPortal::~DBusGlobalShortcutsPortal() {
  if (listening_) {
    bus_.disconnect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), this,
                    SLOT(shortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    bus_.disconnect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("ShortcutsChanged"),
                    this, SLOT(shortcutsChanged(QDBusMessage)));
  }
  if (!session_.isEmpty()) {
    bus_.send(QDBusMessage::createMethodCall(
        kPortalService, session_, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
  }
}

QString DBusGlobalShortcutsPortal::nextToken() {
  return QStringLiteral("orlune_%1_%2").arg(reinterpret_cast<quintptr>(this), 0, 16).arg(++tokens_);
}

void DBusGlobalShortcutsPortal::bind(std::vector<GlobalShortcutRequest> shortcuts, GlobalShortcutsAsk ask,
                                     std::function<void(const GlobalShortcutsBinding&)> bound,
                                     std::function<void(const std::string& id)> activated) {
  shortcuts_ = std::move(shortcuts);
  ask_ = ask;
  bound_ = std::move(bound);
  activated_ = std::move(activated);
  if (!bus_.isConnected()) {
    QTimer::singleShot(0, this, [this] { finish(GlobalShortcutsError::unavailable); });
    return;
  }
  const QString token = nextToken();
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface,
                                                     QStringLiteral("CreateSession"));
  call << QVariantMap{{QStringLiteral("handle_token"), token},
                      {QStringLiteral("session_handle_token"), QLatin1String(kSessionToken)}};
  PortalRequest::send(
      bus_, call, token, kCreateTimeoutMs, [this](const PortalAnswer& answer) { sessionCreated(answer); },
      this);
}

void DBusGlobalShortcutsPortal::sessionCreated(const PortalAnswer& answer) {
  if (answer.kind != PortalAnswer::Kind::response || answer.code != 0) {
    finish(callError(answer));
    return;
  }
  session_ = pathValue(answer.results.value(QStringLiteral("session_handle")));
  if (session_.isEmpty()) {
    finish(GlobalShortcutsError::failed);
    return;
  }
  // Presses can come as soon as the shortcuts are bound.
  listening_ = bus_.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"),
                            this, SLOT(shortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
  // And the keys the desktop's user confirms or changes later.
  bus_.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("ShortcutsChanged"), this,
               SLOT(shortcutsChanged(QDBusMessage)));
  // Keys taken at an earlier start are asked for first: binding again
  // makes some desktops ask their user again (KDE opens its shortcut
  // settings at every BindShortcuts).
  const QString token = nextToken();
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface,
                                                     QStringLiteral("ListShortcuts"));
  call << QVariant::fromValue(QDBusObjectPath(session_))
       << QVariantMap{{QStringLiteral("handle_token"), token}};
  PortalRequest::send(
      bus_, call, token, kCreateTimeoutMs, [this](const PortalAnswer& listed) { shortcutsListed(listed); },
      this);
}

void DBusGlobalShortcutsPortal::shortcutsListed(const PortalAnswer& answer) {
  std::vector<BoundGlobalShortcut> listed;
  if (answer.kind == PortalAnswer::Kind::response && answer.code == 0) {
    const QVariant list = answer.results.value(QStringLiteral("shortcuts"));
    if (list.metaType() == QMetaType::fromType<QDBusArgument>())
      listed = boundShortcuts(list.value<QDBusArgument>());
  }
  const bool allKeyed =
      std::all_of(shortcuts_.begin(), shortcuts_.end(), [&](const GlobalShortcutRequest& asked) {
        return std::any_of(listed.begin(), listed.end(), [&](const BoundGlobalShortcut& shortcut) {
          return shortcut.id == asked.id && !shortcut.trigger.empty();
        });
      });
  // Given once already: what the desktop holds stays followed, its user
  // not asked again.
  if (allKeyed || ask_ == GlobalShortcutsAsk::heldAlready) {
    finish(listed);
    return;
  }
  bindShortcuts();
}

void DBusGlobalShortcutsPortal::bindShortcuts() {
  QList<PortalShortcutEntry> entries;
  for (const GlobalShortcutRequest& shortcut : shortcuts_) {
    entries.push_back(
        {QString::fromStdString(shortcut.id),
         {{QStringLiteral("description"), QString::fromStdString(shortcut.description)},
          {QStringLiteral("preferred_trigger"), QString::fromStdString(shortcut.preferredTrigger)}}});
  }
  const QString token = nextToken();
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface,
                                                     QStringLiteral("BindShortcuts"));
  call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(entries) << QString()
       << QVariantMap{{QStringLiteral("handle_token"), token}};
  PortalRequest::send(
      bus_, call, token, kBindTimeoutMs, [this](const PortalAnswer& bound) { shortcutsBound(bound); }, this);
}

void DBusGlobalShortcutsPortal::shortcutsBound(const PortalAnswer& answer) {
  if (answer.kind != PortalAnswer::Kind::response || answer.code != 0) {
    finish(callError(answer));
    return;
  }
  std::vector<BoundGlobalShortcut> bound;
  const QVariant list = answer.results.value(QStringLiteral("shortcuts"));
  if (!list.isValid()) {
    // A portal that says nothing of the keys took the ones asked for.
    for (const GlobalShortcutRequest& shortcut : shortcuts_)
      bound.push_back({shortcut.id, shortcut.preferredTrigger});
    finish(bound);
    return;
  }
  if (list.metaType() != QMetaType::fromType<QDBusArgument>()) {
    finish(GlobalShortcutsError::failed);
    return;
  }
  finish(boundShortcuts(list.value<QDBusArgument>()));
}

void DBusGlobalShortcutsPortal::shortcutsChanged(const QDBusMessage& message) {
  const QVariantList arguments = message.arguments();
  if (arguments.size() < 2 || !changed_) return;
  if (arguments.at(0).value<QDBusObjectPath>().path() != session_) return;
  if (arguments.at(1).metaType() != QMetaType::fromType<QDBusArgument>()) return;
  changed_(boundShortcuts(arguments.at(1).value<QDBusArgument>()));
}

void DBusGlobalShortcutsPortal::shortcutActivated(const QDBusObjectPath& session, const QString& id,
                                                  qulonglong /*timestamp*/, const QVariantMap& /*options*/) {
  if (session.path() != session_ || !activated_) return;
  activated_(id.toStdString());
}

void DBusGlobalShortcutsPortal::finish(const GlobalShortcutsBinding& binding) {
  auto done = std::exchange(bound_, nullptr);
  if (!done) return;
  // Later changes of the keys go to the same callback.
  if (std::holds_alternative<std::vector<BoundGlobalShortcut>>(binding)) changed_ = done;
  done(binding);
}

}  // namespace orlune
