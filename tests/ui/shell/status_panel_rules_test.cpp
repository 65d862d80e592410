// Where the tray panel hangs and how big it is, from the item's frame, a
// click or nothing at all, for a tray at the top or the bottom of a screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ui/shell/status_panel_anchor.h"
#include "ui/shell/status_panel_layout.h"
#include "ui/shell/tray_background.h"
#include "ui/shell/waybar_style.h"

namespace orlune {
namespace {

// A 1920 × 1080 screen with a 26-pixel tray at the top, and one to its
// right with the tray at the bottom.
const StatusScreen kTopTrayScreen{{0, 0, 1920, 1080}, {0, 26, 1920, 1054}};
const StatusScreen kBottomTrayScreen{{1920, 0, 1280, 1024}, {1920, 0, 1280, 994}};

TEST(StatusPanelHeightTest, PreferredHeightsAreClampedAndAnEmptyReportIsIgnored) {
  struct Case {
    SizeF preferred;
    std::optional<double> height;
  };
  const Case cases[] = {
      {{390, 200}, 340}, {{390, 1000}, 720}, {{390, 500}, 500}, {{0, 0}, std::nullopt}, {{0, 400}, 400},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statusPanelHeightFor(c.preferred), c.height) << c.preferred.width << "x" << c.preferred.height;
  }
}

TEST(StatusPanelLayoutTest, ThePanelHangsFromTheTrayEdgeKeptInsideTheVisibleFrame) {
  struct Case {
    const char* name;
    StatusPanelAnchor anchor;
    double preferred;
    RectF frame;
  };
  const RectF top = kTopTrayScreen.visibleFrame;
  const RectF bottom = kBottomTrayScreen.visibleFrame;
  const Case cases[] = {
      {"centred under an item mid-screen", {{1000, 4, 22, 22}, top}, 340, {816, 32, 390, 340}},
      {"near the right edge: 8 inside", {{1890, 4, 22, 22}, top}, 340, {1522, 32, 390, 340}},
      {"near the left edge: 8 inside", {{2, 4, 22, 22}, top}, 340, {8, 32, 390, 340}},
      {"a 300-wide visible frame", {{100, -22, 22, 22}, {0, 0, 300, 800}}, 340, {8, 6, 284, 340}},
      {"a short visible frame leaves 8 below", {{100, -22, 22, 22}, {0, 0, 800, 200}}, 340, {8, 6, 390, 186}},
      {"a tiny visible frame: no height", {{100, -22, 22, 22}, {0, 0, 800, 10}}, 340, {8, 6, 390, 0}},
      {"no room sideways", {{5, -22, 22, 22}, {0, 0, 10, 800}}, 340, {8, 6, 0, 340}},
      {"tray at the bottom: above the item", {{2500, 994, 22, 22}, bottom}, 400, {2316, 588, 390, 400}},
      {"tray at the bottom, short screen",
       {{2000, 300, 22, 22}, {1920, 0, 1280, 300}},
       720,
       {1928, 8, 390, 286}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layoutStatusPanel(c.anchor, c.preferred), c.frame) << c.name;
  }
}

TEST(StatusPanelAnchorTest, AnchorsComeFromTheItemTheClickOrTheFirstScreen) {
  const std::vector<StatusScreen> screens{kTopTrayScreen, kBottomTrayScreen};
  // The item's own frame, on either screen; off every screen there is none.
  EXPECT_EQ(StatusPanelAnchor::forItemFrame({1000, 2, 24, 22}, screens),
            (StatusPanelAnchor{{1000, 4, 24, 22}, kTopTrayScreen.visibleFrame}));
  EXPECT_EQ(StatusPanelAnchor::forItemFrame({3000, 1000, 22, 22}, screens),
            (StatusPanelAnchor{{3000, 994, 22, 22}, kBottomTrayScreen.visibleFrame}));
  EXPECT_EQ(StatusPanelAnchor::forItemFrame({5000, 0, 22, 22}, screens), std::nullopt);

  // A click: centred on the pointer, on the edge nearest to it.
  EXPECT_EQ(StatusPanelAnchor::forClick({500, 13}, {22, 22}, screens, std::nullopt, std::nullopt),
            (StatusPanelAnchor{{489, 4, 22, 22}, kTopTrayScreen.visibleFrame}));
  EXPECT_EQ(StatusPanelAnchor::forClick({2100, 1010}, {22, 22}, screens, std::nullopt, std::nullopt),
            (StatusPanelAnchor{{2089, 994, 22, 22}, kBottomTrayScreen.visibleFrame}));
  // A pointer off every screen falls back to the item's screen, then the
  // primary one, then nothing.
  EXPECT_EQ(StatusPanelAnchor::forClick({-50, 13}, {22, 22}, screens, kBottomTrayScreen, kTopTrayScreen)
                ->visibleFrame,
            kBottomTrayScreen.visibleFrame);
  EXPECT_EQ(
      StatusPanelAnchor::forClick({-50, 13}, {22, 22}, screens, std::nullopt, kTopTrayScreen)->visibleFrame,
      kTopTrayScreen.visibleFrame);
  EXPECT_EQ(StatusPanelAnchor::forClick({-50, 13}, {22, 22}, {}, std::nullopt, std::nullopt), std::nullopt);

  // Without geometry: the right end of the first screen's top edge.
  EXPECT_EQ(StatusPanelAnchor::fallback(screens, std::nullopt),
            (StatusPanelAnchor{{1898, 4, 22, 22}, kTopTrayScreen.visibleFrame}));
  EXPECT_EQ(StatusPanelAnchor::fallback(screens, SizeF{30, 24}),
            (StatusPanelAnchor{{1890, 2, 30, 24}, kTopTrayScreen.visibleFrame}));
  EXPECT_EQ(StatusPanelAnchor::fallback({}, std::nullopt), std::nullopt);
}

TEST(StatusPanelAnchorTest, ThePointerIsNearTheItemWithinHalfItsWidthAndFourPixels) {
  const StatusPanelAnchor anchor{{1000, 4, 22, 22}, kTopTrayScreen.visibleFrame};
  struct Case {
    PointF pointer;
    bool near;
  };
  const Case cases[] = {
      {{1011, 15}, true},    {{989, 15}, true},    {{1033, 15}, true},    {{988.9, 15}, false},
      {{1033.1, 15}, false}, {{1011, 0}, true},    {{1011, -0.1}, false}, {{1011, 30}, true},
      {{1011, 30.1}, false}, {{1011, 300}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(anchor.isNearItem(c.pointer), c.near) << c.pointer.x << "," << c.pointer.y;
  }
}

TEST(StatusPanelAnchorTest, WithoutItemOrPointerThePanelHangsInTheTraysCorner) {
  // Whichever edge the screen's panels take more of; the top when neither.
  const struct {
    const char* name;
    StatusScreen screen;
    RectF frame;
  } cases[] = {
      {"a bar at the top", kTopTrayScreen, {1522, 32, 390, 340}},
      {"a bar at the bottom", kBottomTrayScreen, {2802, 648, 390, 340}},
      {"no bar the app knows of", {{0, 0, 1280, 800}, {0, 0, 1280, 800}}, {882, 6, 390, 340}},
  };
  for (const auto& c : cases) {
    const auto anchor = StatusPanelAnchor::atTrayCorner({c.screen}, std::nullopt);
    ASSERT_TRUE(anchor) << c.name;
    EXPECT_EQ(layoutStatusPanel(*anchor, 340), c.frame) << c.name;
  }
  EXPECT_EQ(StatusPanelAnchor::atTrayCorner({}, std::nullopt), std::nullopt);
}

TEST(StatusPanelAnchorTest, ACompositorsUsableAreasNarrowTheScreensItHolds) {
  // sway keeps a 30-pixel bar at the top of the first screen only: X11
  // clients see both screens whole.
  const std::vector<StatusScreen> whole{{{0, 0, 1280, 800}, {0, 0, 1280, 800}},
                                        {{1280, 0, 1920, 1080}, {1280, 0, 1920, 1080}}};
  const auto narrowed = narrowedToUsableAreas(whole, {{0, 30, 1280, 770}});
  EXPECT_EQ(narrowed[0].visibleFrame, (RectF{0, 30, 1280, 770}));
  EXPECT_EQ(narrowed[1], whole[1]);
  // The panel then hangs under the bar.
  EXPECT_EQ(layoutStatusPanel(*StatusPanelAnchor::atTrayCorner(narrowed, std::nullopt), 340),
            (RectF{882, 36, 390, 340}));
  // What the window system already keeps stays kept; an area off every
  // screen, or one outside the visible frame, changes nothing.
  const std::vector<StatusScreen> docked{{{0, 0, 1280, 800}, {0, 0, 1280, 760}}};
  EXPECT_EQ(narrowedToUsableAreas(docked, {{0, 30, 1280, 770}})[0].visibleFrame, (RectF{0, 30, 1280, 730}));
  EXPECT_EQ(narrowedToUsableAreas(docked, {{5000, 0, 100, 100}}), docked);
  EXPECT_EQ(narrowedToUsableAreas(docked, {{0, 770, 1280, 30}}), docked);
  EXPECT_EQ(narrowedToUsableAreas(docked, {}), docked);
}

TEST(TrayBackground, TheIconsArtFollowsTheTraysOwnBackground) {
  // The host is told by the watcher's owner first, the desktop second.
  EXPECT_EQ(trayHostFor("gnome-shell", "sway"), TrayHost::gnomeShell);
  EXPECT_EQ(trayHostFor("waybar", "KDE"), TrayHost::waybar);
  EXPECT_EQ(trayHostFor("plasmashell", ""), TrayHost::plasma);
  EXPECT_EQ(trayHostFor("kded5", ""), TrayHost::plasma);
  EXPECT_EQ(trayHostFor("", "ubuntu:GNOME"), TrayHost::gnomeShell);
  EXPECT_EQ(trayHostFor("", "KDE"), TrayHost::plasma);
  EXPECT_EQ(trayHostFor("trayer", "GNOME"), TrayHost::other);
  EXPECT_EQ(trayHostFor("", "XFCE"), TrayHost::other);

  // GNOME's bar is black whatever the app's palette; waybar's is what its
  // style sheet paints, dark as it ships.
  EXPECT_EQ(trayBackgroundIsDark(TrayHost::gnomeShell, std::nullopt), true);
  EXPECT_EQ(trayBackgroundIsDark(TrayHost::waybar, 0.9), false);
  EXPECT_EQ(trayBackgroundIsDark(TrayHost::waybar, 0.2), true);
  EXPECT_EQ(trayBackgroundIsDark(TrayHost::waybar, std::nullopt), true);
  EXPECT_EQ(trayBackgroundIsDark(TrayHost::other, 0.1), std::nullopt);
  // Plasma's panel: its colour scheme; Breeze (light) without one.
  const std::string_view breezeDark =
      "[General]\nColorScheme=BreezeDark\n[Colors:View]\nBackgroundNormal=255,255,255\n"
      "[Colors:Window]\nBackgroundAlternate=1,2,3\nBackgroundNormal=32,35,38\n";
  ASSERT_TRUE(plasmaWindowBackgroundLightness(breezeDark));
  EXPECT_NEAR(*plasmaWindowBackgroundLightness(breezeDark), 0.137, 0.01);
  EXPECT_EQ(trayBackgroundIsDark(TrayHost::plasma, plasmaWindowBackgroundLightness(breezeDark)), true);
  EXPECT_EQ(trayBackgroundIsDark(TrayHost::plasma, plasmaWindowBackgroundLightness(
                                                       "[Colors:Window]\nBackgroundNormal=239,240,241\n")),
            false);
  EXPECT_EQ(trayBackgroundIsDark(TrayHost::plasma, std::nullopt), false);
  EXPECT_EQ(plasmaWindowBackgroundLightness("[Colors:Window]\nBackgroundNormal=12,x,3\n"), std::nullopt);
  EXPECT_EQ(plasmaWindowBackgroundLightness("[Colors:Window]\nBackgroundNormal=300,1,3\n"), std::nullopt);
}

TEST(TrayBackground, WaybarsBarIsReadFromItsStyleSheet) {
  struct Case {
    const char* name;
    const char* sheet;
    std::optional<double> lightness;
  };
  const Case cases[] = {
      {"as Debian ships it",
       "* { border: none; }\nwindow#waybar {\n  background-color: rgba(43, 48, 59, 0.5);\n}\n",
       (43 + 59) / 2.0 / 255},
      {"short hex", "window#waybar { background-color: #fff; }", 1.0},
      {"long hex with alpha, shorthand", "window#waybar { background: #202020cc url(a.png); }", 32 / 255.0},
      {"the last rule wins",
       "window#waybar { background: #000; }\nwindow#waybar { background-color: #eeeeee; }", 238 / 255.0},
      {"one of a list, important", "#clock, #waybar { background-color: white !important; }", 1.0},
      {"a named colour",
       "@define-color bar #101010;\n@define-color base @bar;\nwindow#waybar { background: @base; }",
       16 / 255.0},
      {"comments are no rules", "/* window#waybar { background: #fff; } */ window#waybar { color: red; }",
       std::nullopt},
      {"another state only", "window#waybar.empty { background-color: #ffffff; }", std::nullopt},
      {"a module's rule", "#tray { background-color: #ffffff; }", std::nullopt},
      {"transparent", "window#waybar { background-color: rgba(255, 255, 255, 0); }", std::nullopt},
      {"a gradient", "window#waybar { background: linear-gradient(#fff, #000); }", std::nullopt},
      {"broken", "window#waybar { background-color: rgb(300, 1, 2); }", std::nullopt},
      {"unclosed", "window#waybar { background-color: #fff;", std::nullopt},
      {"an unknown name", "window#waybar { background-color: @nowhere; }", std::nullopt},
      {"an import left unread", "@import \"colors.css\";\nwindow#waybar { background: #fff; }", 1.0},
      {"keyframes before the bar",
       "@keyframes blink { to { background-color: #ffffff; } }\nwindow#waybar { background: #000; }", 0.0},
      {"keyframes alone", "@keyframes blink { to { background-color: #ffffff; } }", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto lightness = waybarBarLightness(c.sheet);
    ASSERT_EQ(lightness.has_value(), c.lightness.has_value()) << c.name;
    if (lightness) {
      EXPECT_NEAR(*lightness, *c.lightness, 0.002) << c.name;
    }
  }
}

// The sheets waybar's imports through GTK, each as GTK finds it: every
// spelling of a name, from the importing sheet's folder, a loop or a
// missing sheet left out and the rest still read.
TEST(TrayBackground, WaybarsStyleSheetReadsTheSheetsItImports) {
  const std::map<std::string, std::string> files = {
      {"/home/u/.config/waybar/colors.css", "@define-color bar #101010;"},
      {"/home/u/.config/waybar/themes/dark.css",
       "/* the shared colours */ @import \"../colors.css\";\nwindow#waybar { background: @bar; }"},
      {"/home/u/.cache/wal/colors-waybar.css", "@define-color background #eeeeee;"},
      {"/home/u/.config/waybar/my colours.css", "@define-color bar #ffffff;"},
      {"/home/u/.config/waybar/loop-a.css", "@import 'loop-b.css';\n@define-color bar #202020;"},
      {"/home/u/.config/waybar/loop-b.css", "@import 'loop-a.css';"},
  };
  struct Case {
    const char* name;
    const char* sheet;
    std::optional<double> lightness;
    std::vector<std::string> reads;
  };
  const std::string colours = "/home/u/.config/waybar/colors.css";
  const char* const bar = "\nwindow#waybar { background-color: @bar; }";
  const Case cases[] = {
      {"double quotes", "@import \"colors.css\";", 16 / 255.0, {colours}},
      {"single quotes in url()", "@import url('colors.css');", 16 / 255.0, {colours}},
      {"a bare url() and a media query", "@import url(colors.css) screen;", 16 / 255.0, {colours}},
      {"double quotes in url(), no space", "@import url(\"colors.css\");", 16 / 255.0, {colours}},
      {"from the importing sheet's own folder",
       "@import \"themes/dark.css\";",
       16 / 255.0,
       {"/home/u/.config/waybar/themes/dark.css", colours}},
      {"an absolute path",
       "@import \"/home/u/.cache/wal/colors-waybar.css\";\nwindow#waybar { background: @background; }",
       238 / 255.0,
       {"/home/u/.cache/wal/colors-waybar.css"}},
      {"a file URL with an escape",
       "@import url(\"file:///home/u/.config/waybar/my%20colours.css\");",
       1.0,
       {"/home/u/.config/waybar/my colours.css"}},
      {"a loop is read once",
       "@import \"loop-a.css\";",
       32 / 255.0,
       {"/home/u/.config/waybar/loop-a.css", "/home/u/.config/waybar/loop-b.css"}},
      {"the sheet itself", "@import \"./style.css\";\nwindow#waybar { background: #fff; }", 1.0, {}},
      {"a missing sheet, the next still read",
       "@import \"nowhere.css\";\n@import \"colors.css\";",
       16 / 255.0,
       {"/home/u/.config/waybar/nowhere.css", colours}},
      {"the importing sheet's rules come after",
       "@import \"themes/dark.css\";\nwindow#waybar { background: #fff; }",
       1.0,
       {"/home/u/.config/waybar/themes/dark.css", colours}},
      {"another kind of URL", "@import url(\"resource:///org/gtk/colors.css\");", std::nullopt, {}},
      {"in a comment", "/* @import \"colors.css\"; */", std::nullopt, {}},
      {"inside a rule", "window#waybar { @import \"colors.css\"; }", std::nullopt, {}},
      {"unnamed", "@import ;", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> reads;
    const WaybarSheetReader read = [&](const std::filesystem::path& file) -> std::optional<std::string> {
      reads.push_back(file.string());
      const auto found = files.find(file.string());
      return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    const std::string sheet =
        std::string(c.sheet) +
        (std::string_view(c.sheet).find("window#") == std::string_view::npos ? bar : "");
    const auto lightness =
        waybarBarLightness(waybarSheetWithImports(sheet, "/home/u/.config/waybar/style.css", read));
    EXPECT_EQ(reads, c.reads) << c.name;
    ASSERT_EQ(lightness.has_value(), c.lightness.has_value()) << c.name;
    if (lightness) {
      EXPECT_NEAR(*lightness, *c.lightness, 0.002) << c.name;
    }
  }
  // Imports go no deeper than 8 sheets.
  std::vector<std::string> reads;
  const WaybarSheetReader deeper = [&](const std::filesystem::path& file) -> std::optional<std::string> {
    reads.push_back(file.string());
    return "@import \"" + file.stem().string() + "x.css\";";
  };
  waybarSheetWithImports("@import \"x.css\";", "/w/style.css", deeper);
  EXPECT_EQ(reads.size(), 7u);
}

}  // namespace
}  // namespace orlune
