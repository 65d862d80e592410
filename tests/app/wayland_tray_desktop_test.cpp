// The built app's tray icon on Wayland desktops, seen as a person sees it:
// GNOME Shell headless with Debian's AppIndicator extension as the tray, sway
// with waybar's, and KWin with Plasma's panel, light and dark where the bar's
// colour can be set; the app started in the session, and a picture of the
// bar in which the icon must stand out from it by at least 4.5:1. A click on
// the icon opens the panel in the tray's corner at its own size; Escape, typed
// through the compositor, and a second click close it.

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/x11_window_frames.h"
#include "database/orlune_database.h"
#include "settings/meta_store.h"
#include "testing/tree_paths/tree_paths.h"
#include "testing/wayland_sessions.h"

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

// Where the icon differs from the same place before it came: its strongest
// contrast against what was there (the bar behind it), and the frame of the
// pixels that changed.
struct IconChange {
  double contrast = 1.0;
  QRect frame;
};
IconChange changeFrom(const QImage& before, const QImage& after) {
  IconChange change;
  for (int y = 0; y < std::min(before.height(), after.height()); ++y) {
    for (int x = 0; x < std::min(before.width(), after.width()); ++x) {
      const QRgb was = before.pixel(x, y);
      const QRgb is = after.pixel(x, y);
      if ((was & 0xffffff) == (is & 0xffffff)) continue;
      change.frame = change.frame.united(QRect(x, y, 1, 1));
      change.contrast = std::max(change.contrast, contrast(is, was));
    }
  }
  return change;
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

// The items registered with the tray's watcher ("service/path").
std::vector<std::string> registeredTrayItems(const std::string& busAddress) {
  std::vector<std::string> items;
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return items;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  char** list = nullptr;
  if (sd_bus_set_address(bus, busAddress.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
      sd_bus_start(bus) >= 0 &&
      sd_bus_get_property_strv(bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                               "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems", &error,
                               &list) >= 0 &&
      list) {
    for (char** item = list; *item; ++item) {
      items.emplace_back(*item);
      std::free(*item);
    }
    std::free(list);
  }
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(bus);
  return items;
}

// A click on the registered item ("service/path"), as the tray host sends it.
bool activateRegisteredItem(const std::string& busAddress, const std::string& item, int x, int y) {
  const auto slash = item.find('/');
  if (slash == std::string::npos) return false;
  return activateTrayItem(busAddress, item.substr(0, slash), item.substr(slash), x, y);
}

// A click on the icon GNOME's AppIndicator host shows ("appindicator-" then
// the item's service, "@" and its path, with its frame on the bar), as the
// host sends it: the item's Activate at the icon's middle. False when the
// icon names no item.
bool activateGnomeTrayIcon(const std::string& busAddress, const nlohmann::json& icon) {
  const std::string item = icon["name"].get<std::string>();
  const std::string prefix = "appindicator-";
  const auto at = item.find('@');
  if (!item.starts_with(prefix) || at == std::string::npos) return false;
  return activateTrayItem(busAddress, item.substr(prefix.size(), at - prefix.size()), item.substr(at + 1),
                          icon["x"].get<int>() + icon["width"].get<int>() / 2,
                          icon["y"].get<int>() + icon["height"].get<int>() / 2);
}

// The app in a Wayland session as a user's start has it: its own choice of
// platform, consented, onboarding done.
ChildProcess startAppInSession(std::map<std::string, std::string> env, const std::filesystem::path& home,
                               const char* desktop) {
  env["XDG_SESSION_TYPE"] = "wayland";
  env["XDG_CURRENT_DESKTOP"] = desktop;
  env["XDG_DATA_HOME"] = (home / "data").string();
  env["XDG_CACHE_HOME"] = (home / "cache").string();
  env["TZ"] = "UTC";
  env.erase("GDK_BACKEND");
  env["QT_QPA_PLATFORM"] = "";
  prepareJournal(home / "data");
  return ChildProcess::start({ORLUNE_APP_BINARY}, env);
}

// The panel as XWayland shows it (sway's own lists leave out windows beside
// its window manager).
std::optional<testing::X11WindowFrame> shownPanel() {
  return testing::viewableX11Window(":0", "Orlune Today");
}

std::string describe(const testing::X11WindowFrame& frame) {
  return std::to_string(frame.width) + "x" + std::to_string(frame.height) + "+" + std::to_string(frame.x) +
         "+" + std::to_string(frame.y) + (frame.overrideRedirect ? " (override-redirect)" : "");
}

// The panel opens on a click at its own size in the tray's corner (its right
// edge at the screen's, its top under a bar at the top or its bottom over a
// bar at the bottom), closes on Escape typed through the compositor, opens
// again and closes on a second click.
void checkPanelOpensInTheCornerAndCloses(const std::function<bool()>& click, int screenWidth,
                                         std::optional<int> barBottom, std::optional<int> barTop,
                                         const std::function<bool()>& tapEscape, const std::string& where) {
  ASSERT_TRUE(click()) << where;
  ASSERT_TRUE(eventuallyTrue([] { return shownPanel().has_value(); }, 10s)) << where << ": no panel";
  std::this_thread::sleep_for(500ms);  // placed and sized once shown
  const auto opened = shownPanel();
  ASSERT_TRUE(opened) << where;
  // Its own width and height, never a tile's.
  EXPECT_GE(opened->width, 390) << where << ": " << describe(*opened);
  EXPECT_LE(opened->width, 420) << where << ": " << describe(*opened);
  EXPECT_GE(opened->height, 300) << where << ": " << describe(*opened);
  EXPECT_LE(opened->height, 720) << where << ": " << describe(*opened);
  EXPECT_LE(std::abs(opened->x + opened->width - screenWidth), 20) << where << ": " << describe(*opened);
  if (barBottom) {
    EXPECT_LE(std::abs(opened->y - *barBottom), 20) << where << ": " << describe(*opened);
  }
  if (barTop) {
    EXPECT_LE(std::abs(opened->y + opened->height - *barTop), 20) << where << ": " << describe(*opened);
  }
  std::printf("panel on %s: %s, bar %s %d\n", where.c_str(), describe(*opened).c_str(),
              barBottom ? "bottom" : "top", barBottom ? *barBottom : barTop.value_or(-1));
  ASSERT_TRUE(tapEscape()) << where;
  EXPECT_TRUE(eventuallyTrue([] { return !shownPanel().has_value(); }, 5s))
      << where << ": Escape left it open";
  ASSERT_TRUE(click()) << where;
  ASSERT_TRUE(eventuallyTrue([] { return shownPanel().has_value(); }, 10s)) << where << ": no panel again";
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(click()) << where;
  EXPECT_TRUE(eventuallyTrue([] { return !shownPanel().has_value(); }, 5s))
      << where << ": a second click left it open";
}

TEST(WaylandTray, OnGnomesTopBarTheIconStandsOutAndOpensThePanelInTheTraysCorner) {
  ORLUNE_IN_PRIVATE_SESSION();
  testing::TestGnomeShell::Options options;
  options.appIndicators = true;
  testing::TestGnomeShell shell(options);
  ORLUNE_REQUIRE_SESSION(shell);
  auto env = shell.clientEnvironment();
  env["XDG_SESSION_TYPE"] = "wayland";
  env["XDG_CURRENT_DESKTOP"] = "GNOME";
  env["XDG_CACHE_HOME"] = (shell.home() / "cache").string();
  env["TZ"] = "UTC";
  env.erase("GDK_BACKEND");
  // The app picks its own platform in a Wayland session, as a user's start does.
  env["QT_QPA_PLATFORM"] = "";
  prepareJournal(shell.home() / "data");
  // A keyboard on the seat before the app starts, as a user's session has
  // one: the headless shell has none until its virtual one is made, and
  // XWayland misses the keys of a keyboard that comes after it. Its Escape
  // also leaves the overview the shell starts in (which would take the keys).
  ASSERT_TRUE(shell.tapKey("Escape"));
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
  const auto clickIcon = [&] { return activateGnomeTrayIcon(shell.busAddress(), icon); };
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
  // Escape, typed through the shell's own keyboard, closes it.
  ASSERT_TRUE(shell.tapKey("Escape"));
  EXPECT_TRUE(eventuallyTrue([&] { return !panel().has_value(); }, 5s)) << "Escape: " << shell.windows();
  // Opened again, a second click on the icon closes it.
  ASSERT_TRUE(clickIcon());
  ASSERT_TRUE(eventuallyTrue([&] { return panel().has_value(); }, 10s)) << shell.windows();
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(clickIcon());
  EXPECT_TRUE(eventuallyTrue([&] { return !panel().has_value(); }, 5s)) << shell.windows();
  app.stop();
}

// On GNOME the panel takes the keyboard on every opening, also when a native
// window had it just before, and closes as on X11 in any order of steps:
// on Escape, on a click on that window (which takes the keyboard from it),
// on a second click on the icon, and on a click on the empty desktop or the
// top bar (which mutter never shows XWayland).
TEST(WaylandTray, OnGnomeThePanelTakesTheKeyboardOnEveryOpeningAndClosesOnAnOutsideClick) {
  ORLUNE_IN_PRIVATE_SESSION();
  if (!testing::findProgram("zenity")) GTEST_SKIP() << "zenity is not installed";
  testing::TestGnomeShell::Options options;
  options.appIndicators = true;
  testing::TestGnomeShell shell(options);
  ORLUNE_REQUIRE_SESSION(shell);
  ASSERT_TRUE(shell.tapKey("Escape"));  // a keyboard before XWayland's clients; out of the overview
  auto app = startAppInSession(shell.clientEnvironment(), shell.home(), "GNOME");
  nlohmann::json icon;
  ASSERT_TRUE(eventuallyTrue(
      [&] {
        const auto icons = nlohmann::json::parse(shell.trayIcons(), nullptr, false);
        if (!icons.is_object() || !icons["icons"].is_array() || icons["icons"].empty()) return false;
        icon = icons["icons"][0];
        return icon["width"].is_number() && icon["width"].get<int>() > 0;
      },
      30s))
      << "no icon in the tray: " << shell.trayIcons() << "\n"
      << shell.log();
  const auto clickIcon = [&] { return activateGnomeTrayIcon(shell.busAddress(), icon); };
  const auto window =
      [&](const std::function<bool(const nlohmann::json&)>& which) -> std::optional<nlohmann::json> {
    const auto list = nlohmann::json::parse(shell.windows(), nullptr, false);
    if (!list.is_array()) return std::nullopt;
    for (const auto& each : list) {
      if (which(each)) return each;
    }
    return std::nullopt;
  };
  const auto panel = [&] {
    return window(
        [&](const nlohmann::json& w) { return w["pid"] == app.pid() && w["width"].get<int>() >= 300; });
  };
  const auto other = [&] {
    return window([](const nlohmann::json& w) { return w["title"] == "Other window"; });
  };
  const auto focused = [](const std::optional<nlohmann::json>& w) { return w && w->value("focus", false); };
  auto zenity = ChildProcess::start({"zenity", "--info", "--title=Other window", "--text=Another program"},
                                    shell.clientEnvironment());
  ASSERT_TRUE(eventuallyTrue([&] { return other().has_value(); }, 20s)) << shell.windows();
  // The shell may open its overview late, after the first Escape.
  shell.leaveOverview();
  // The first click of the shell's new virtual pointer is lost (the device
  // is not on the seat yet): one on the empty desktop with nothing open.
  std::this_thread::sleep_for(1s);
  shell.click(640, 600);
  std::this_thread::sleep_for(500ms);

  // Each round: the native window takes the keyboard, the panel opens and
  // must take it, and one way of closing it must close it.
  struct Closing {
    const char* name;
    std::function<bool()> close;
    bool otherFirst = true;  // the other window takes the keyboard before the opening
  };
  // On its title bar, clear of its button.
  const auto clickOther = [&] {
    const auto w = other();
    return w && shell.click((*w)["x"].get<int>() + (*w)["width"].get<int>() / 2, (*w)["y"].get<int>() + 12);
  };
  const std::vector<Closing> closings = {
      {"a click on the empty desktop first", [&] { return shell.click(640, 600); }, false},
      {"a click on the top bar, the desktop before", [&] { return shell.click(400, 10); }, false},
      {"Escape", [&] { return shell.tapKey("Escape"); }},
      {"a click on the other window", clickOther},
      {"a second click on the icon", clickIcon},
      {"a click on the empty desktop", [&] { return shell.click(640, 600); }},
      {"a click on the top bar", [&] { return shell.click(400, 10); }},
      {"a click on the other window again", clickOther},
      {"a click on the empty desktop again", [&] { return shell.click(700, 650); }},
      {"Escape again", [&] { return shell.tapKey("Escape"); }},
  };
  for (const auto& closing : closings) {
    SCOPED_TRACE(closing.name);
    ASSERT_TRUE(!closing.otherFirst || eventuallyTrue(
                                           [&] {
                                             if (focused(other())) return true;
                                             clickOther();
                                             return false;
                                           },
                                           10s))
        << shell.windows();
    // On a machine of two loaded processors the shell has once handed the
    // keyboard to the window clicked before the icon after the panel
    // showed: the panel is opened again once then.
    bool keyboard = false;
    for (int attempt = 0; attempt < 2 && !keyboard; ++attempt) {
      if (panel()) {
        ASSERT_TRUE(clickIcon());
        ASSERT_TRUE(eventuallyTrue([&] { return !panel().has_value(); }, 5s)) << shell.windows();
      }
      ASSERT_TRUE(clickIcon());
      ASSERT_TRUE(eventuallyTrue([&] { return panel().has_value(); }, 10s)) << shell.windows();
      keyboard = eventuallyTrue([&] { return focused(panel()); }, 5s);
    }
    EXPECT_TRUE(keyboard) << "no keyboard: " << shell.windows();
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(closing.close());
    EXPECT_TRUE(eventuallyTrue([&] { return !panel().has_value(); }, 5s)) << "left open: " << shell.windows();
    if (panel()) {
      ASSERT_TRUE(clickIcon());  // closed by the icon for the next round
    }
    ASSERT_TRUE(eventuallyTrue([&] { return !panel().has_value(); }, 5s)) << shell.windows();
  }
  zenity.stop();
  app.stop();
}

TEST(WaylandTray, OnSwaysWaybarTheIconStandsOutAndThePanelOpensUntiledInTheTraysCorner) {
  ORLUNE_IN_PRIVATE_SESSION();
  // waybar's bar takes its colour from the user's style sheet: one dark, one
  // light.
  for (const char* colour : {"#1d1f21", "#f4f4f2"}) {
    SCOPED_TRACE(colour);
    testing::TestSway::Options options;
    options.waybarColour = colour;
    testing::TestSway sway(options);
    ORLUNE_REQUIRE_SESSION(sway);
    auto app = startAppInSession(sway.clientEnvironment(), sway.home(), "sway");
    std::vector<std::string> items;
    ASSERT_TRUE(eventuallyTrue(
        [&] {
          items = registeredTrayItems(sway.busAddress());
          return !items.empty();
        },
        30s))
        << "no item in waybar's tray\n"
        << sway.log();
    std::this_thread::sleep_for(1500ms);  // its picture arrives after the item
    // The bar holds nothing but the tray: its strongest contrast is the icon's.
    const auto picture = sway.home() / "bar.png";
    ASSERT_TRUE(sway.screenshot(0, 0, 1280, 30, picture));
    QImage image(QString::fromStdString(picture.string()));
    ASSERT_FALSE(image.isNull());
    const double measured = iconContrast(image);
    EXPECT_GE(measured, 4.5) << "the icon on waybar's bar " << colour << ": " << measured << ":1";
    std::printf("tray icon on waybar's bar %s: %.1f:1 (bar %06x)\n", colour, measured,
                image.pixel(0, 0) & 0xffffff);

    const auto bar = nlohmann::json::parse(sway.query("get_workspaces"), nullptr, false);
    ASSERT_TRUE(bar.is_array() && !bar.empty()) << sway.query("get_workspaces");
    const int barBottom = bar[0]["rect"]["y"].get<int>();
    const std::string item = items.front();
    checkPanelOpensInTheCornerAndCloses(
        [&] { return activateRegisteredItem(sway.busAddress(), item, 1265, 15); }, 1280, barBottom,
        std::nullopt, [&] { return sway.tapKey("Escape"); }, std::string("sway, waybar ") + colour);
    // Never one of sway's tiles.
    EXPECT_EQ(sway.query("get_tree").find("Orlune Today"), std::string::npos) << sway.query("get_tree");
    app.stop();
  }
}

// The frame of the pixels of a picture that differ from its corner's colour
// (the bar behind an icon); empty when none do.
// The frame of the pixels of a picture that differ from its corner's colour
// (the bar behind an icon); empty when none do.
}  // namespace
namespace testing {
std::string readFileForDiag(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace testing
namespace {
QRect framedIcon(const QImage& picture) {
  QRect frame;
  const QRgb bar = picture.pixel(0, 0) & 0xffffff;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if ((picture.pixel(x, y) & 0xffffff) != bar) frame = frame.united(QRect(x, y, 1, 1));
    }
  }
  return frame;
}

// On sway, clicks as a person's mouse gives them: one on waybar's icon opens
// the panel, one inside it keeps it open, one outside it closes it, on a
// native Wayland window (foot), on the empty desktop and on the bar alike;
// the icon's second click and Escape still do.
TEST(WaylandTray, OnSwayAClickOutsideThePanelClosesIt) {
  ORLUNE_IN_PRIVATE_SESSION();
  if (!testing::findProgram("foot")) GTEST_SKIP() << "foot is not installed";
  testing::TestSway::Options options;
  options.waybarColour = "#1d1f21";
  testing::TestSway sway(options);
  ORLUNE_REQUIRE_SESSION(sway);
  // A native Wayland window on the left, focused; the rest of the screen
  // the empty desktop.
  const auto env = sway.clientEnvironment();
  auto foot = ChildProcess::start({"foot", "--title", "native window", "sleep", "600"}, env);
  ASSERT_TRUE(eventuallyTrue([&] { return sway.windowProcess("native window").has_value(); }, 20s))
      << sway.query("get_tree");
  ASSERT_TRUE(sway.command(
      "[title=\"native window\"] floating enable, resize set 500 400, move position 20 60, focus"));
  // The app's main window goes to the scratchpad as it opens: the desktop
  // beside foot stays empty.
  ASSERT_TRUE(sway.command("for_window [title=\"^Orlune$\"] move scratchpad"));
  auto app = startAppInSession(env, sway.home(), "sway");
  ASSERT_TRUE(eventuallyTrue([&] { return !registeredTrayItems(sway.busAddress()).empty(); }, 30s))
      << "no item in waybar's tray\n"
      << sway.log();
  // The icon where waybar draws it, found on a picture of the bar.
  QRect icon;
  ASSERT_TRUE(eventuallyTrue(
      [&] {
        const auto picture = sway.home() / "bar.png";
        if (!sway.screenshot(0, 0, 1280, 30, picture)) return false;
        icon = framedIcon(QImage(QString::fromStdString(picture.string())));
        return !icon.isEmpty();
      },
      20s))
      << sway.log();
  const QPoint onIcon = icon.center();
  const auto openByClick = [&](const std::string& why) {
    ASSERT_TRUE(sway.click(onIcon.x(), onIcon.y())) << why;
    // A loaded machine's waybar can miss a click of a pointer device made
    // a moment before it (each click is a device of its own): one more.
    if (!eventuallyTrue([] { return shownPanel().has_value(); }, 10s)) {
      ASSERT_TRUE(sway.click(onIcon.x(), onIcon.y())) << why;
    }
    ASSERT_TRUE(eventuallyTrue([] { return shownPanel().has_value(); }, 10s)) << why << ": no panel";
    std::this_thread::sleep_for(500ms);  // shown, placed and given the keyboard
  };
  // A click inside it keeps it open.
  openByClick("to click inside it");
  const auto panel = shownPanel();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(sway.click(panel->x + 4, panel->y + 4));  // its margin, away from its buttons
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(shownPanel().has_value()) << "a click inside the panel closed it";
  if (shownPanel()) {
    ASSERT_TRUE(sway.click(onIcon.x(), onIcon.y()));
    ASSERT_TRUE(eventuallyTrue([] { return !shownPanel().has_value(); }, 5s));
    std::this_thread::sleep_for(300ms);
  }
  struct Outside {
    const char* what;
    QPoint at;
  };
  for (const Outside& outside :
       {Outside{"a native Wayland window", {200, 250}}, Outside{"the empty desktop", {700, 600}},
        Outside{"waybar's bar away from the icon", {100, 15}}}) {
    SCOPED_TRACE(outside.what);
    openByClick(std::string("to click ") + outside.what);
    const auto panel = shownPanel();
    ASSERT_TRUE(panel);
    ASSERT_FALSE(outside.at.x() >= panel->x && outside.at.x() < panel->x + panel->width &&
                 outside.at.y() >= panel->y && outside.at.y() < panel->y + panel->height)
        << describe(*panel);
    ASSERT_TRUE(sway.click(outside.at.x(), outside.at.y()));
    EXPECT_TRUE(eventuallyTrue([] { return !shownPanel().has_value(); }, 5s))
        << "a click on " << outside.what << " left the panel open";
    std::this_thread::sleep_for(300ms);
  }
  // The icon's second click closes it as before.
  openByClick("to click the icon again");
  ASSERT_TRUE(sway.click(onIcon.x(), onIcon.y()));
  EXPECT_TRUE(eventuallyTrue([] { return !shownPanel().has_value(); }, 5s)) << "the icon left it open";
  std::this_thread::sleep_for(300ms);
  // Escape too, typed once no window is focused: wtype's keyboard is a new
  // device on the seat, and sway hands a new keyboard to the focused window
  // (taking it from the panel), which a person's keyboard never does.
  foot.stop();
  ASSERT_TRUE(eventuallyTrue([&] { return !sway.windowProcess("native window").has_value(); }, 10s));
  openByClick("to type Escape");
  ASSERT_TRUE(sway.tapKey("Escape"));
  EXPECT_TRUE(eventuallyTrue([] { return !shownPanel().has_value(); }, 5s)) << "Escape left it open";
  app.stop();
}

TEST(WaylandTray, OnPlasmasPanelUnderKWinTheIconStandsOutAndThePanelOpensInTheTraysCorner) {
  ORLUNE_IN_PRIVATE_SESSION();
  // Plasma's panel takes the colour scheme's colours: Breeze, Breeze Dark.
  for (const bool dark : {false, true}) {
    const std::string scheme = dark ? "Breeze Dark" : "Breeze";
    SCOPED_TRACE(scheme);
    testing::TestKWin::Options options;
    options.plasma = true;
    options.darkColours = dark;
    testing::TestKWin kwin(options);
    ORLUNE_REQUIRE_SESSION(kwin);
    // Nothing in the panel but the app's icon may change between two
    // pictures of it: no clock, and no tray entries of Plasma's own (which
    // move when an icon comes). Plasma takes scripts once its panels are
    // loaded.
    ASSERT_TRUE(eventuallyTrue(
        [&] {
          return kwin.evaluatePlasmaScript(
              "panels().forEach(function (p) {"
              "  p.widgets('org.kde.plasma.digitalclock').forEach(function (w) { w.remove(); });"
              "  p.widgets('org.kde.plasma.systemtray').forEach(function (t) {"
              "    var tray = desktopById(t.readConfig('SystrayContainmentId'));"
              "    tray.currentConfigGroup = ['General'];"
              "    tray.writeConfig('extraItems', []);"
              "    tray.reloadConfig();"
              "  });"
              "});");
        },
        20s))
        << kwin.log();
    std::optional<testing::X11WindowFrame> area;
    ASSERT_TRUE(eventuallyTrue(
        [&] {
          area = testing::x11WorkArea(":0");
          return area && area->height < 800;
        },
        20s))
        << "Plasma's panel keeps no room\n"
        << kwin.log();
    const int barTop = area->y + area->height;
    std::this_thread::sleep_for(1500ms);
    const auto shoot = [&]() -> QImage {
      const auto picture = kwin.screenshot(0, barTop, 1280, 800 - barTop);
      if (!picture) return {};
      return QImage(picture->bytes.data(), picture->width, picture->height, picture->stride,
                    static_cast<QImage::Format>(picture->format))
          .copy();
    };
    const QImage before = shoot();
    ASSERT_FALSE(before.isNull());
    auto env = kwin.clientEnvironment();
    env["XDG_CONFIG_HOME"] = (kwin.home() / "config").string();
    auto app = startAppInSession(env, kwin.home(), "KDE");
    std::vector<std::string> items;
    ASSERT_TRUE(eventuallyTrue(
        [&] {
          items = registeredTrayItems(kwin.busAddress());
          return !items.empty();
        },
        30s))
        << "no item in Plasma's tray\n"
        << kwin.log();
    std::this_thread::sleep_for(2s);  // its picture arrives after the item
    const QImage after = shoot();
    ASSERT_FALSE(after.isNull());
    // What changed is the icon alone: one icon's room, no more.
    const auto change = changeFrom(before, after);
    EXPECT_FALSE(change.frame.isEmpty()) << "no icon came into Plasma's panel";
    EXPECT_LE(change.frame.width(), 48) << change.frame.x() << "," << change.frame.width();
    EXPECT_LE(change.frame.height(), 48) << change.frame.y() << "," << change.frame.height();
    EXPECT_GE(change.contrast, 4.5) << "the icon on Plasma's panel (" << scheme << "): " << change.contrast
                                    << ":1";
    std::printf("tray icon on Plasma's panel (%s): %.1f:1 (panel %06x), at %d,%d %dx%d\n", scheme.c_str(),
                change.contrast, before.pixel(change.frame.x(), change.frame.y()) & 0xffffff,
                change.frame.x(), change.frame.y() + barTop, change.frame.width(), change.frame.height());

    const std::string item = items.front();
    const int clickX = change.frame.isEmpty() ? 1200 : change.frame.center().x();
    checkPanelOpensInTheCornerAndCloses(
        [&] { return activateRegisteredItem(kwin.busAddress(), item, clickX, barTop + 20); }, 1280,
        std::nullopt, barTop, [&] { return kwin.tapX11Key("Escape"); }, "KWin, Plasma " + scheme);
    app.stop();
  }
}

}  // namespace
}  // namespace orlune
