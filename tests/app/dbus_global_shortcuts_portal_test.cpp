// The portal's global shortcuts over a private bus, with a portal the test
// serves itself (org.freedesktop.portal.Desktop's GlobalShortcuts, its
// requests answered through Response signals): what the app sends
// (CreateSession under the session token "orlune", ListShortcuts, then
// BindShortcuts with CTRL+SHIFT+h), what it makes of the answers, and which
// Activated and ShortcutsChanged signals count (only its own session's).

#include "platform/portal/dbus_global_shortcuts_portal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QList>
#include <optional>
#include <string>
#include <vector>

#include "testing/desktop_services.h"

namespace orlune {
namespace {

struct FakePortalEntry {
  QString id;
  QVariantMap properties;
};

}  // namespace
}  // namespace orlune

Q_DECLARE_METATYPE(orlune::FakePortalEntry)

namespace orlune {
namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const FakePortalEntry& entry) {
  argument.beginStructure();
  argument << entry.id << entry.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, FakePortalEntry& entry) {
  argument.beginStructure();
  argument >> entry.id >> entry.properties;
  argument.endStructure();
  return argument;
}

const QString kFakePortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kFakeShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// The portal as the test plays it: every request answered at once, with
// `bindCode` for BindShortcuts and the keys in `bindTrigger`.
class FakeShortcutsPortal final : public QDBusVirtualObject {
 public:
  bool offersShortcuts = true;
  uint bindCode = 0;
  QString bindTrigger = QStringLiteral("Ctrl+Shift+H");
  std::vector<QString> calls;
  QString sessionHandle;
  QList<FakePortalEntry> bound;

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    if (!offersShortcuts || message.interface() != kFakeShortcutsInterface) {
      connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                               QStringLiteral("No such interface")));
      return true;
    }
    calls.push_back(message.member());
    QString sender = message.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QVariantList args = message.arguments();
    const QVariantMap options = qdbus_cast<QVariantMap>(args.last());
    const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                               .arg(sender, options.value(QStringLiteral("handle_token")).toString());
    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
    uint code = 0;
    QVariantMap results;
    if (message.member() == QLatin1String("CreateSession")) {
      sessionHandle = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                          .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
      results.insert(QStringLiteral("session_handle"), sessionHandle);
    } else if (message.member() == QLatin1String("ListShortcuts")) {
      results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(QList<FakePortalEntry>{}));
    } else if (message.member() == QLatin1String("BindShortcuts")) {
      bound = qdbus_cast<QList<FakePortalEntry>>(args.at(1).value<QDBusArgument>());
      code = bindCode;
      QList<FakePortalEntry> taken;
      for (const FakePortalEntry& entry : bound)
        taken.push_back({entry.id, {{QStringLiteral("trigger_description"), bindTrigger}}});
      results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(taken));
    }
    QDBusMessage response = QDBusMessage::createTargetedSignal(
        message.service(), handle, QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Response"));
    response << code << results;
    connection.send(response);
    return true;
  }
};

struct PortalFixture {
  PortalFixture() : app(argc, argv) {
    qDBusRegisterMetaType<FakePortalEntry>();
    qDBusRegisterMetaType<QList<FakePortalEntry>>();
  }
  ~PortalFixture() {
    client.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("portal-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("portal-service"));
  }
  int argc = 1;
  char name[16] = "app_tests";
  char* argv[2] = {name, nullptr};
  QCoreApplication app;
  testing::TestBus bus;
  FakeShortcutsPortal fake;
  std::unique_ptr<DBusGlobalShortcutsPortal> client;
  std::vector<GlobalShortcutsBinding> answers;
  std::vector<std::string> presses;

  QDBusConnection service() {
    return QDBusConnection::connectToBus(QString::fromStdString(bus.address()),
                                         QStringLiteral("portal-service"));
  }
  void serve() {
    auto connection = service();
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    ASSERT_TRUE(connection.registerVirtualObject(kFakePortalPath, &fake));
  }
  void bind(GlobalShortcutsAsk ask = GlobalShortcutsAsk::bind) {
    client = std::make_unique<DBusGlobalShortcutsPortal>(QDBusConnection::connectToBus(
        QString::fromStdString(bus.address()), QStringLiteral("portal-client")));
    client->bind(
        {{"open-history", "Open History", "CTRL+SHIFT+h"}}, ask,
        [this](const GlobalShortcutsBinding& binding) { answers.push_back(binding); },
        [this](const std::string& id) { presses.push_back(id); });
  }
  bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 20'000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return condition();
  }
  void emitSignal(const QString& member, const QList<QVariant>& arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(kFakePortalPath, kFakeShortcutsInterface, member);
    signal.setArguments(arguments);
    service().send(signal);
  }
};

TEST(DBusGlobalShortcutsPortalTest, BindsCtrlShiftHInItsSessionAndFollowsThatSessionOnly) {
  PortalFixture f;
  if (!f.bus.available()) GTEST_SKIP() << f.bus.unavailable();
  f.serve();
  f.bind();
  ASSERT_TRUE(f.waitFor([&] { return !f.answers.empty(); }));
  EXPECT_EQ(f.fake.calls, (std::vector<QString>{"CreateSession", "ListShortcuts", "BindShortcuts"}));
  EXPECT_TRUE(f.fake.sessionHandle.endsWith(QLatin1String("/orlune"))) << f.fake.sessionHandle.toStdString();
  ASSERT_EQ(f.fake.bound.size(), 1);
  EXPECT_EQ(f.fake.bound[0].id, QLatin1String("open-history"));
  EXPECT_EQ(f.fake.bound[0].properties.value(QStringLiteral("preferred_trigger")).toString(),
            QLatin1String("CTRL+SHIFT+h"));
  EXPECT_EQ(f.fake.bound[0].properties.value(QStringLiteral("description")).toString(),
            QLatin1String("Open History"));
  ASSERT_EQ(f.answers.size(), 1u);
  EXPECT_EQ(f.answers[0],
            GlobalShortcutsBinding(std::vector<BoundGlobalShortcut>{{"open-history", "Ctrl+Shift+H"}}));

  // Another app's session, then ours.
  const QDBusObjectPath other(QStringLiteral("/org/freedesktop/portal/desktop/session/1_99/other"));
  f.emitSignal(QStringLiteral("Activated"),
               {QVariant::fromValue(other), QStringLiteral("open-history"), qulonglong(1), QVariantMap()});
  f.emitSignal(QStringLiteral("Activated"), {QVariant::fromValue(QDBusObjectPath(f.fake.sessionHandle)),
                                             QStringLiteral("open-history"), qulonglong(2), QVariantMap()});
  ASSERT_TRUE(f.waitFor([&] { return !f.presses.empty(); }));
  // The keys changed in the desktop's settings: another whole list.
  f.emitSignal(QStringLiteral("ShortcutsChanged"),
               {QVariant::fromValue(other), QVariant::fromValue(QList<FakePortalEntry>{})});
  f.emitSignal(QStringLiteral("ShortcutsChanged"),
               {QVariant::fromValue(QDBusObjectPath(f.fake.sessionHandle)),
                QVariant::fromValue(QList<FakePortalEntry>{
                    {QStringLiteral("open-history"),
                     {{QStringLiteral("trigger_description"), QStringLiteral("Meta+H")}}}})});
  ASSERT_TRUE(f.waitFor([&] { return f.answers.size() >= 2; }));
  EXPECT_EQ(f.presses, std::vector<std::string>{"open-history"});
  ASSERT_EQ(f.answers.size(), 2u);
  EXPECT_EQ(f.answers[1],
            GlobalShortcutsBinding(std::vector<BoundGlobalShortcut>{{"open-history", "Meta+H"}}));
}

// Given once already: the session of the same token is followed without
// BindShortcuts, which would have KDE ask its user again.
TEST(DBusGlobalShortcutsPortalTest, ShortcutsHeldAlreadyAreFollowedWithoutBindingAgain) {
  PortalFixture f;
  if (!f.bus.available()) GTEST_SKIP() << f.bus.unavailable();
  f.serve();
  f.bind(GlobalShortcutsAsk::heldAlready);
  ASSERT_TRUE(f.waitFor([&] { return !f.answers.empty(); }));
  EXPECT_EQ(f.fake.calls, (std::vector<QString>{"CreateSession", "ListShortcuts"}));
  EXPECT_TRUE(f.fake.sessionHandle.endsWith(QLatin1String("/orlune"))) << f.fake.sessionHandle.toStdString();
  EXPECT_EQ(f.answers, std::vector<GlobalShortcutsBinding>{std::vector<BoundGlobalShortcut>{}});
  f.emitSignal(QStringLiteral("Activated"), {QVariant::fromValue(QDBusObjectPath(f.fake.sessionHandle)),
                                             QStringLiteral("open-history"), qulonglong(3), QVariantMap()});
  ASSERT_TRUE(f.waitFor([&] { return !f.presses.empty(); }));
  EXPECT_EQ(f.presses, std::vector<std::string>{"open-history"});
}

TEST(DBusGlobalShortcutsPortalTest, AMissingPortalOrInterfaceIsUnavailableAndARefusalIsRefused) {
  const struct {
    const char* desktop;
    bool portal;
    bool offersShortcuts;
    uint bindCode;
    GlobalShortcutsError error;
  } cases[] = {
      {"no portal on the bus", false, false, 0, GlobalShortcutsError::unavailable},
      {"a portal without global shortcuts (GNOME 43)", true, false, 0, GlobalShortcutsError::unavailable},
      {"cancelled by the user", true, true, 1, GlobalShortcutsError::refused},
      {"ended another way", true, true, 2, GlobalShortcutsError::refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    PortalFixture f;
    if (!f.bus.available()) GTEST_SKIP() << f.bus.unavailable();
    f.fake.offersShortcuts = c.offersShortcuts;
    f.fake.bindCode = c.bindCode;
    if (c.portal) f.serve();
    f.bind();
    ASSERT_TRUE(f.waitFor([&] { return !f.answers.empty(); }));
    EXPECT_EQ(f.answers, std::vector<GlobalShortcutsBinding>{c.error});
  }
}

}  // namespace
}  // namespace orlune
