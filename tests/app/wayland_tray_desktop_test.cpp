// The built app's tray icon on Wayland desktops, seen as a person sees it:
// GNOME Shell headless with Debian's AppIndicator extension as the tray, the
// app started in the session, and a picture of the top bar in which the icon
// must stand out from the bar by at least 4.5:1; a click on it opens the
// panel in the tray's corner.

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "database/orlune_database.h"
#include "settings/meta_store.h"
#include "testing/wayland_sessions.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::eventuallyTrue;

double luminance(QRgb colour) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

double contrast(QRgb a, QRgb b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast of any pixel of the picture against its corner's
// colour (the bar behind the icon).
double iconContrast(const QImage& picture) {
  const QRgb bar = picture.pixel(0, 0);
  double best = 1.0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) best = std::max(best, contrast(picture.pixel(x, y), bar));
  }
  return best;
}

// The app's everyday start in a session: consented, onboarding done.
std::filesystem::path prepareJournal(const std::filesystem::path& dataHome) {
  const auto folder = dataHome / "Orlune";
  std::filesystem::create_directories(folder);
  const auto file = folder / "journal.db";
  auto opened = OrluneDatabase::open(file);
  MetaStore meta(opened->writer());
  meta.write(MetaKey::recordingConsented, std::string("1"));
  meta.write(MetaKey::onboardingCompleted, std::string("1"));
  return file;
}

// The item's Activate, as a tray host calls it on a click.
bool activateTrayItem(const std::string& busAddress, const std::string& service, const std::string& path,
                      int x, int y) {
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return false;
  bool ok = sd_bus_set_address(bus, busAddress.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
            sd_bus_start(bus) >= 0;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  if (ok) {
    ok = sd_bus_call_method(bus, service.c_str(), path.c_str(), "org.kde.StatusNotifierItem", "Activate",
                            &error, nullptr, "ii", x, y) >= 0;
  }
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(bus);
  return ok;
}

TEST(WaylandTray, OnGnomesTopBarTheIconStandsOutAndOpensThePanelInTheTraysCorner) {
  ORLUNE_IN_PRIVATE_SESSION();
  testing::TestGnomeShell::Options options;
  options.appIndicators = true;
  testing::TestGnomeShell shell(options);
  if (!shell.available() && shell.unavailable().find("not installed") != std::string::npos)
    GTEST_SKIP() << shell.unavailable();
  ASSERT_TRUE(shell.available()) << shell.unavailable();
  auto env = shell.clientEnvironment();
  env["XDG_SESSION_TYPE"] = "wayland";
  env["XDG_CURRENT_DESKTOP"] = "GNOME";
  env["XDG_CACHE_HOME"] = (shell.home() / "cache").string();
  env["TZ"] = "UTC";
  env.erase("GDK_BACKEND");
  // The app picks its own platform in a Wayland session, as a user's start does.
  env["QT_QPA_PLATFORM"] = "";
  prepareJournal(shell.home() / "data");
  auto app = ChildProcess::start({ORLUNE_APP_BINARY}, env);
  nlohmann::json icons;
  ASSERT_TRUE(eventuallyTrue(
      [&] {
        icons = nlohmann::json::parse(shell.trayIcons(), nullptr, false);
        // An icon placed yet has a frame (a new one reports none for a moment).
        if (!icons.is_object() || !icons["icons"].is_array() || icons["icons"].empty()) return false;
        const auto& first = icons["icons"][0];
        for (const char* key : {"x", "y", "width", "height"}) {
          if (!first[key].is_number()) return false;
        }
        return first["width"].get<int>() > 0 && first["height"].get<int>() > 0;
      },
      30s))
      << "no icon in the tray: " << shell.trayIcons() << "\n"
      << shell.log();
  std::this_thread::sleep_for(1s);  // its picture arrives after the item
  const auto& icon = icons["icons"][0];
  const auto picture = shell.home() / "tray.png";
  ASSERT_TRUE(shell.screenshot(icon["x"].get<int>(), icon["y"].get<int>(), icon["width"].get<int>(),
                               icon["height"].get<int>(), picture));
  QImage image(QString::fromStdString(picture.string()));
  ASSERT_FALSE(image.isNull());
  const double measured = iconContrast(image);
  EXPECT_GE(measured, 4.5) << "the icon on the bar: " << measured << ":1";
  std::printf("tray icon on GNOME's bar: %.1f:1 (bar %06x)\n", measured, image.pixel(0, 0) & 0xffffff);

  // A click on the icon opens the panel in the tray's corner (the top right,
  // under the bar) at its full width, never placed where the shell puts a
  // new window; a second click closes it.
  const auto panel = [&]() -> std::optional<nlohmann::json> {
    const auto list = nlohmann::json::parse(shell.windows(), nullptr, false);
    if (!list.is_array()) return std::nullopt;
    for (const auto& window : list) {
      if (window["pid"] == app.pid() && window["width"].get<int>() >= 300) return window;
    }
    return std::nullopt;
  };
  // The tray's click: the shell's AppIndicator host calls the item's
  // Activate with the click's point.
  const std::string item = icon["name"].get<std::string>();
  const std::string prefix = "appindicator-";
  const auto at = item.find('@');
  ASSERT_TRUE(item.starts_with(prefix) && at != std::string::npos) << item;
  const auto clickIcon = [&] {
    return activateTrayItem(shell.busAddress(), item.substr(prefix.size(), at - prefix.size()),
                            item.substr(at + 1), icon["x"].get<int>() + icon["width"].get<int>() / 2,
                            icon["y"].get<int>() + icon["height"].get<int>() / 2);
  };
  ASSERT_TRUE(clickIcon());
  ASSERT_TRUE(eventuallyTrue([&] { return panel().has_value(); }, 10s)) << shell.windows();
  std::this_thread::sleep_for(500ms);  // placed and sized once shown
  const auto opened = panel();
  ASSERT_TRUE(opened) << shell.windows();
  const int right = (*opened)["x"].get<int>() + (*opened)["width"].get<int>();
  const int top = (*opened)["y"].get<int>();
  EXPECT_GE((*opened)["width"].get<int>(), 390) << opened->dump();
  EXPECT_LE(std::abs(right - 1280), 20) << opened->dump() << " " << icons.dump();
  EXPECT_LE(std::abs(top - icons["bar"].get<int>()), 20) << opened->dump() << " " << icons.dump();
  std::printf("panel on GNOME: %s, bar %d\n", opened->dump().c_str(), icons["bar"].get<int>());
  // A second click on the icon closes it.
  ASSERT_TRUE(clickIcon());
  EXPECT_TRUE(eventuallyTrue([&] { return !panel().has_value(); }, 5s)) << shell.windows();
  app.stop();
}

}  // namespace
}  // namespace orlune
