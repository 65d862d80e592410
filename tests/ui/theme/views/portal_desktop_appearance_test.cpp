#include "ui/theme/views/portal_desktop_appearance.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "testing/desktop_services.h"

namespace orlune {
namespace {

// A settings portal on a private bus, served from a thread of its own:
// ReadAll answers the stored values; `change` emits SettingChanged.
class FakeSettingsPortal {
 public:
  std::atomic<std::uint32_t> colorScheme{1};
  std::atomic<std::uint32_t> contrast{1};
  std::atomic<bool> animations{false};
  std::atomic<double> textScale{1.25};

  explicit FakeSettingsPortal(const std::string& address) {
    if (sd_bus_new(&bus_) < 0) return;
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    if (sd_bus_start(bus_) < 0) return;
    sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/portal/desktop",
                             "org.freedesktop.portal.Settings", kTable, this);
    ready_ = sd_bus_request_name(bus_, "org.freedesktop.portal.Desktop", 0) >= 0;
    thread_ = std::thread([this] {
      while (!stop_) {
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        std::deque<std::function<void()>> tasks;
        {
          std::lock_guard lock(mutex_);
          tasks.swap(tasks_);
        }
        for (auto& task : tasks) task();
        sd_bus_flush(bus_);
        sd_bus_wait(bus_, 10'000);
      }
    });
  }
  ~FakeSettingsPortal() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (bus_) sd_bus_flush_close_unref(bus_);
  }
  bool ready() const { return ready_; }

  void changeColorScheme(std::uint32_t value) {
    std::lock_guard lock(mutex_);
    tasks_.push_back([this, value] {
      sd_bus_emit_signal(bus_, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                         "SettingChanged", "ssv", "org.freedesktop.appearance", "color-scheme", "u", value);
    });
  }
  void changeAnimations(bool on) {
    std::lock_guard lock(mutex_);
    tasks_.push_back([this, on] {
      sd_bus_emit_signal(bus_, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                         "SettingChanged", "ssv", "org.gnome.desktop.interface", "enable-animations", "b",
                         on ? 1 : 0);
    });
  }

 private:
  static int readAll(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<FakeSettingsPortal*>(userdata);
    sd_bus_message* reply = nullptr;
    sd_bus_message_new_method_return(message, &reply);
    sd_bus_message_open_container(reply, 'a', "{sa{sv}}");
    sd_bus_message_open_container(reply, 'e', "sa{sv}");
    sd_bus_message_append(reply, "s", "org.freedesktop.appearance");
    sd_bus_message_append(reply, "a{sv}", 2, "color-scheme", "u", self->colorScheme.load(), "contrast", "u",
                          self->contrast.load());
    sd_bus_message_close_container(reply);
    sd_bus_message_open_container(reply, 'e', "sa{sv}");
    sd_bus_message_append(reply, "s", "org.gnome.desktop.interface");
    sd_bus_message_append(reply, "a{sv}", 3, "enable-animations", "b", self->animations.load() ? 1 : 0,
                          "text-scaling-factor", "d", self->textScale.load(), "gtk-theme", "s", "Adwaita");
    sd_bus_message_close_container(reply);
    sd_bus_message_close_container(reply);
    const int r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
  }
  static constexpr sd_bus_vtable kTable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("ReadAll", "as", "a{sa{sv}}", readAll, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_SIGNAL("SettingChanged", "ssv", 0), SD_BUS_VTABLE_END};

  sd_bus* bus_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

QCoreApplication& portalTestApp() {
  static int argc = 1;
  static char name[] = "ui_theme_views_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app =
      QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  return *app;
}

bool portalEventually(const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 10'000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (condition()) return true;
  }
  return false;
}

TEST(PortalDesktopAppearanceTest, ReadsThePortalAndFollowsItsChanges) {
  portalTestApp();
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << bus.unavailable();
  FakeSettingsPortal portal(bus.address());
  ASSERT_TRUE(portal.ready());
  const QDBusConnection connection =
      QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("portal-test"));
  ASSERT_TRUE(connection.isConnected());
  {
    PortalDesktopAppearance appearance(connection);
    std::vector<DesktopAppearance> seen;
    appearance.setObserver([&](const DesktopAppearance& value) { seen.push_back(value); });
    ASSERT_TRUE(portalEventually([&] { return appearance.hasRead(); }));
    EXPECT_EQ(appearance.current(), (DesktopAppearance{DesktopColorScheme::dark, true, true, 1.25}));

    portal.changeColorScheme(2);
    ASSERT_TRUE(
        portalEventually([&] { return appearance.current().colorScheme == DesktopColorScheme::light; }));
    portal.changeAnimations(true);
    ASSERT_TRUE(portalEventually([&] { return !appearance.current().reduceMotion; }));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back(), (DesktopAppearance{DesktopColorScheme::light, true, false, 1.25}));
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("portal-test"));
}

TEST(PortalDesktopAppearanceTest, WithoutAPortalTheDefaultsHold) {
  portalTestApp();
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << bus.unavailable();
  const QDBusConnection connection =
      QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("no-portal-test"));
  {
    PortalDesktopAppearance appearance(connection);
    ASSERT_TRUE(portalEventually([&] { return appearance.hasRead(); }));
    EXPECT_EQ(appearance.current(), DesktopAppearance{});
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("no-portal-test"));
}

TEST(PortalDesktopAppearanceTest, SettingsOfOtherKeysOrTypesChangeNothing) {
  using P = PortalDesktopAppearance;
  const QString appearanceSpace = QStringLiteral("org.freedesktop.appearance");
  const QString gnome = QStringLiteral("org.gnome.desktop.interface");
  DesktopAppearance a;
  P::applySetting(a, appearanceSpace, QStringLiteral("color-scheme"), QVariant::fromValue(QDBusVariant(1u)));
  EXPECT_EQ(a.colorScheme, DesktopColorScheme::dark);
  P::applySetting(a, appearanceSpace, QStringLiteral("color-scheme"), QVariant(7u));
  EXPECT_EQ(a.colorScheme, DesktopColorScheme::noPreference);
  P::applySetting(a, appearanceSpace, QStringLiteral("color-scheme"), QVariant(QStringLiteral("dark")));
  EXPECT_EQ(a.colorScheme, DesktopColorScheme::noPreference);
  P::applySetting(a, appearanceSpace, QStringLiteral("contrast"), QVariant(1u));
  EXPECT_TRUE(a.increasedContrast);
  P::applySetting(a, appearanceSpace, QStringLiteral("accent-color"), QVariant(1u));
  P::applySetting(a, gnome, QStringLiteral("enable-animations"), QVariant(1u));
  EXPECT_FALSE(a.reduceMotion);
  P::applySetting(a, gnome, QStringLiteral("text-scaling-factor"), QVariant(40.0));
  P::applySetting(a, gnome, QStringLiteral("text-scaling-factor"), QVariant(std::nan("")));
  EXPECT_DOUBLE_EQ(a.textScale, 1.0);
  P::applySetting(a, gnome, QStringLiteral("text-scaling-factor"), QVariant(1.5));
  EXPECT_DOUBLE_EQ(a.textScale, 1.5);
  P::applySetting(a, QStringLiteral("org.kde.kdeglobals"), QStringLiteral("contrast"), QVariant(0u));
  EXPECT_TRUE(a.increasedContrast);
}

}  // namespace
}  // namespace orlune
