#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "platform/portal/global_shortcuts_portal.h"

namespace orlune {

struct PortalAnswer;

// The desktop portal's org.freedesktop.portal.GlobalShortcuts over the
// session bus: a session made with CreateSession, the shortcuts given to it
// with BindShortcuts unless ListShortcuts finds them with keys already or
// they were given at an earlier start (`heldAlready`: KDE delivers the
// presses of the keys it keeps to a later session of the same token, and
// lists none), and its Activated signal followed for that session.
// A bus without the portal, or a portal without the interface, answers
// `unavailable`; a Response other than success, `refused`. KDE's portal
// answers BindShortcuts at once with no keys and asks its user in a dialog;
// the keys confirmed there come through ShortcutsChanged. The session is
// closed when this goes (the portal also ends it with our connection).
class DBusGlobalShortcutsPortal final : public QObject, public GlobalShortcutsPortal {
  Q_OBJECT

 public:
  explicit DBusGlobalShortcutsPortal(QDBusConnection bus = QDBusConnection::sessionBus(),
                                     QObject* parent = nullptr);
  ~DBusGlobalShortcutsPortal() override;

  void bind(std::vector<GlobalShortcutRequest> shortcuts, GlobalShortcutsAsk ask,
            std::function<void(const GlobalShortcutsBinding&)> bound,
            std::function<void(const std::string& id)> activated) override;

  // How long the desktop may take to answer BindShortcuts (a desktop may
  // ask its user first).
  static constexpr int kBindTimeoutMs = 300'000;
  static constexpr int kCreateTimeoutMs = 10'000;
  // The session's token: KDE's portal keeps the shortcuts of an app it
  // cannot name (one not in a sandbox) under it, so the same token finds
  // the keys its user confirmed at an earlier start.
  static constexpr const char* kSessionToken = "orlune";

 private Q_SLOTS:
  void shortcutActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                         const QVariantMap& options);
  // ShortcutsChanged(o session_handle, a(sa{sv}) shortcuts), taken whole:
  // Qt's D-Bus gives a slot no list of a type it has not been told of.
  void shortcutsChanged(const QDBusMessage& message);

 private:
  QString nextToken();
  void sessionCreated(const PortalAnswer& answer);
  void shortcutsListed(const PortalAnswer& answer);
  void bindShortcuts();
  void shortcutsBound(const PortalAnswer& answer);
  void finish(const GlobalShortcutsBinding& binding);

  QDBusConnection bus_;
  int tokens_ = 0;
  QString session_;
  bool listening_ = false;
  std::vector<GlobalShortcutRequest> shortcuts_;
  GlobalShortcutsAsk ask_ = GlobalShortcutsAsk::bind;
  std::function<void(const GlobalShortcutsBinding&)> bound_;
  std::function<void(const GlobalShortcutsBinding&)> changed_;
  std::function<void(const std::string&)> activated_;
};

}  // namespace orlune
