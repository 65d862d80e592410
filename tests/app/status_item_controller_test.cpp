// The tray item's panel and menu on an offscreen desktop: a click opens the
// panel where the rules place it and a second one closes it, Escape and a
// press elsewhere close it, the menu lists what the owner offers and its
// Quit makes the owner's quit request, and the content's preferred height
// reaches the panel on the next turn.

#include "app/status_item_controller.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <cstdlib>
#include <filesystem>

#include "app/onboarding_status_item.h"
#include "app/qt_appearance.h"
#include "app/status_tray_icon.h"
#include "testing/temp_dir.h"
#include "ui/shell/status_panel_layout.h"

namespace orlune {
namespace {

// A 1280 × 800 screen whose tray takes the top 26 pixels.
const StatusScreen kStatusTestScreen{{0, 0, 1280, 800}, {0, 26, 1280, 774}};

// The content stand-in: it counts the keys that reach it and lets the test
// report preferred sizes.
class StatusTestContent final : public QWidget {
 public:
  explicit StatusTestContent(StatusPanelSizeSink& sizes) : sizes(sizes) { setFocusPolicy(Qt::StrongFocus); }
  StatusPanelSizeSink& sizes;
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    ++keys;
    event->accept();
  }
};

struct StatusControllerFixture {
  StatusControllerFixture() : app(argc, argv) {}
  int argc = 1;
  char name[16] = "app_tests";
  char* argv[2] = {name, nullptr};
  QApplication app;
  StatusTrayIcon tray;
  PointF pointer{640, 13};
  std::optional<RectF> itemFrame;
  StatusTestContent* content = nullptr;
  std::vector<std::string> calls;
  // How often the controller read the screens (on sway, an ask of its IPC).
  int screenReads = 0;
  std::unique_ptr<StatusItemController> controller;

  void build() {
    StatusItemController::Desktop desktop;
    desktop.screens = [this] {
      ++screenReads;
      return std::vector<StatusScreen>{kStatusTestScreen};
    };
    desktop.primaryScreen = [] { return std::optional<StatusScreen>(kStatusTestScreen); };
    desktop.pointer = [this] { return pointer; };
    desktop.itemFrame = [this] { return itemFrame; };
    controller = std::make_unique<StatusItemController>(
        tray,
        [this](StatusPanelSizeSink& sizes) {
          content = new StatusTestContent(sizes);
          return content;
        },
        [this] { calls.push_back("history"); }, [this] { calls.push_back("settings"); },
        [this] { calls.push_back("quit"); }, desktop);
  }

  std::vector<std::string> menuTitles() {
    std::vector<std::string> titles;
    for (QAction* action : controller->menu().actions()) {
      titles.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    }
    return titles;
  }

  void choose(const std::string& title) {
    for (QAction* action : controller->menu().actions()) {
      if (action->text().toStdString() == title) return action->trigger();
    }
    ADD_FAILURE() << "no menu entry " << title;
  }
};

QRect statusTestRect(const RectF& r) {
  return QRect(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
               static_cast<int>(r.height));
}

TEST(StatusItemControllerTest, ClicksOpenAndCloseThePanelUnderThePointer) {
  StatusControllerFixture f;
  f.build();
  EXPECT_EQ(f.tray.toolTip(), QStringLiteral("Orlune \u2014 today's activity"));
  EXPECT_FALSE(f.controller->panelOpen());

  f.controller->itemClicked(false);
  ASSERT_TRUE(f.controller->panelOpen());
  EXPECT_TRUE(f.controller->panel().isVisible());
  const StatusPanelAnchor anchor{{629, 4, 22, 22}, kStatusTestScreen.visibleFrame};
  EXPECT_EQ(*f.controller->panelAnchor(), anchor);
  EXPECT_EQ(f.controller->panel().geometry(), statusTestRect(layoutStatusPanel(anchor, 340)));
  EXPECT_EQ(f.controller->panel().geometry(), QRect(445, 32, 390, 340));
  // Nothing inside is focused when it opens.
  QApplication::processEvents();
  EXPECT_FALSE(f.content->hasFocus());

  // Focus lost to the click on the item leaves the panel to that click.
  f.controller->panel().onDeactivated();
  EXPECT_TRUE(f.controller->panelOpen());
  f.controller->itemClicked(false);
  EXPECT_FALSE(f.controller->panelOpen());
  EXPECT_FALSE(f.controller->panel().isVisible());
  f.controller->itemClicked(false);
  EXPECT_TRUE(f.controller->panelOpen());

  // Focus lost with the pointer elsewhere closes it.
  f.pointer = {100, 500};
  f.controller->panel().onDeactivated();
  EXPECT_FALSE(f.controller->panelOpen());
}

// The screens may cost an ask of the compositor: a click that opens the
// panel or keeps the menu's anchor reads them once, one that closes the
// panel not at all.
TEST(StatusItemControllerTest, AClickReadsTheScreensAtMostOnce) {
  StatusControllerFixture f;
  f.itemFrame = RectF{629, 4, 22, 22};
  f.build();
  f.screenReads = 0;
  f.controller->itemClicked(false);
  ASSERT_TRUE(f.controller->panelOpen());
  EXPECT_EQ(f.controller->panelAnchor()->statusItemFrame, (RectF{629, 4, 22, 22}));
  EXPECT_EQ(f.screenReads, 1);
  f.controller->itemClicked(false);
  EXPECT_FALSE(f.controller->panelOpen());
  EXPECT_EQ(f.screenReads, 1);
  f.controller->itemClicked(true);
  EXPECT_TRUE(f.controller->menuAnchor().has_value());
  EXPECT_EQ(f.screenReads, 2);
}

TEST(StatusItemControllerTest, EscapeClosesAndIsSwallowedAndAPressElsewhereCloses) {
  StatusControllerFixture f;
  f.build();
  f.controller->itemClicked(false);
  ASSERT_TRUE(f.controller->panelOpen());

  // Other keys reach the content.
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(f.content, &letter);
  EXPECT_EQ(f.content->keys, 1);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(f.content, &escape);
  EXPECT_EQ(f.content->keys, 1);
  EXPECT_FALSE(f.controller->panelOpen());
  // With the panel closed Escape is nobody's business here.
  QKeyEvent later(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(f.content, &later);
  EXPECT_EQ(f.content->keys, 2);

  // A press inside the panel keeps it; one on another window closes it.
  f.controller->itemClicked(false);
  QMouseEvent inside(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(450, 40), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(f.content, &inside);
  EXPECT_TRUE(f.controller->panelOpen());
  QWidget elsewhere;
  QMouseEvent outside(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(100, 500), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&elsewhere, &outside);
  EXPECT_FALSE(f.controller->panelOpen());
  // The monitors went with the panel: a later press changes nothing.
  QMouseEvent again(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(100, 500), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&elsewhere, &again);
  EXPECT_FALSE(f.controller->panelOpen());
}

TEST(StatusItemControllerTest, TheMenuListsWhatIsOfferedAndItsEntriesCallTheOwner) {
  StatusControllerFixture f;
  f.build();
  EXPECT_EQ(f.menuTitles(), (std::vector<std::string>{"Today\u2019s Summary", "Open History\u2026", "-",
                                                      "Settings\u2026", "-", "Quit Orlune"}));
  f.controller->setOnReportProblem([&f] { f.calls.push_back("report"); });
  f.controller->setOnTogglePause([&f] { f.calls.push_back("toggle"); });
  f.controller->setRecordingPaused(true);
  EXPECT_EQ(f.menuTitles(), (std::vector<std::string>{"Today\u2019s Summary", "Open History\u2026", "-",
                                                      "Settings\u2026", "Report a Problem\u2026", "-",
                                                      "Resume Recording", "-", "Quit Orlune"}));
  for (QAction* action : f.controller->menu().actions()) {
    EXPECT_TRUE(action->shortcut().isEmpty());
    if (!action->isSeparator()) {
      EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    }
  }
  for (const char* title : {"Open History\u2026", "Settings\u2026", "Report a Problem\u2026",
                            "Resume Recording", "Quit Orlune"}) {
    f.choose(title);
  }
  EXPECT_EQ(f.calls, (std::vector<std::string>{"history", "settings", "report", "toggle", "quit"}));

  // A right click with the panel open closes it; the summary entry then
  // opens it at that click.
  f.controller->itemClicked(false);
  f.pointer = {1200, 12};
  f.controller->itemClicked(true);
  EXPECT_FALSE(f.controller->panelOpen());
  f.pointer = {10, 700};
  f.choose("Today\u2019s Summary");
  ASSERT_TRUE(f.controller->panelOpen());
  EXPECT_EQ(f.controller->panelAnchor()->statusItemFrame.x, 1189);
  EXPECT_EQ(f.controller->panel().geometry().right() + 1, 1272);
}

// A build without a report service names the entry for what it leads to,
// in the same place, and choosing it still opens the report.
TEST(StatusItemControllerTest, WithoutAReportServiceTheEntrySaysTheReportIsCopiedOrSaved) {
  StatusControllerFixture f;
  f.build();
  f.controller->setOnReportProblem([&f] { f.calls.push_back("report"); }, false);
  EXPECT_EQ(f.menuTitles(),
            (std::vector<std::string>{"Today\u2019s Summary", "Open History\u2026", "-", "Settings\u2026",
                                      "Copy or Save a Problem Report\u2026", "-", "Quit Orlune"}));
  f.choose("Copy or Save a Problem Report\u2026");
  EXPECT_EQ(f.calls, (std::vector<std::string>{"report"}));
}

TEST(StatusItemControllerTest, PreferredHeightsReachThePanelOnTheNextTurn) {
  StatusControllerFixture f;
  f.build();
  f.content->sizes.preferredSizeChanged(390, 1000);
  EXPECT_EQ(f.controller->preferredPanelHeight(), 340);  // not inside the report
  QApplication::processEvents();
  EXPECT_EQ(f.controller->preferredPanelHeight(), 720);
  EXPECT_EQ(f.controller->panel().size(), QSize(390, 720));
  f.content->sizes.preferredSizeChanged(0, 0);
  QApplication::processEvents();
  EXPECT_EQ(f.controller->preferredPanelHeight(), 720);

  // An open panel follows its content, within the screen.
  f.controller->itemClicked(false);
  EXPECT_EQ(f.controller->panel().geometry(), QRect(445, 32, 390, 720));
  f.content->sizes.preferredSizeChanged(390, 200);
  QApplication::processEvents();
  EXPECT_EQ(f.controller->panel().geometry(), QRect(445, 32, 390, 340));
}

TEST(StatusItemControllerTest, APanelOpenedWithoutAClickWaitsForTheItemToSettle) {
  StatusControllerFixture f;
  f.build();
  // No item geometry: at once, at the right end of the screen's top edge.
  f.controller->presentPanel();
  ASSERT_TRUE(f.controller->panelOpen());
  EXPECT_EQ(f.controller->panelAnchor()->statusItemFrame, (RectF{1258, 4, 22, 22}));
  f.controller->closePanel();

  // A still item: 0.3 s later, under the item.
  f.itemFrame = RectF{900, 2, 24, 24};
  QElapsedTimer clock;
  clock.start();
  f.controller->presentPanel();
  EXPECT_FALSE(f.controller->panelOpen());
  EXPECT_TRUE(f.controller->placementTracking());
  while (!f.controller->panelOpen() && clock.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(f.controller->panelOpen());
  EXPECT_GE(clock.elapsed(), 300);
  EXPECT_EQ(f.controller->panelAnchor()->statusItemFrame, (RectF{900, 2, 24, 24}));
  EXPECT_FALSE(f.controller->placementTracking());
}

// The empty panel, the menu and the tray art in the light and the dark
// appearance (into ORLUNE_GRAB_DIR when set, to look at).
TEST(StatusItemControllerTest, PanelMenuAndArtAreGrabbedInLightAndDark) {
  StatusControllerFixture f;
  testing::TempDir dir;
  const char* grabs = std::getenv("ORLUNE_GRAB_DIR");
  const std::filesystem::path folder = grabs ? std::filesystem::path(grabs) : dir.path();
  std::filesystem::create_directories(folder);
  QtAppearance appearance;
  f.build();
  f.controller->setOnReportProblem([] {});
  f.controller->setOnTogglePause([] {});
  for (const auto& [theme, suffix] :
       {std::pair{AppearanceTheme::light, "light"}, std::pair{AppearanceTheme::dark, "dark"}}) {
    SCOPED_TRACE(suffix);
    // The same item through a change of appearance.
    appearance.apply(theme);
    QApplication::processEvents();
    f.controller->itemClicked(false);
    QApplication::processEvents();
    const QImage panel = f.controller->panel().grab().toImage();
    EXPECT_EQ(panel.size(), QSize(390, 340));
    EXPECT_TRUE(panel.save(
        QString::fromStdString((folder / (std::string("status-panel-") + suffix + ".png")).string())));
    QMenu& menu = f.controller->menu();
    menu.adjustSize();
    const QImage image = menu.grab().toImage();
    EXPECT_GT(image.height(), 8 * 16);
    EXPECT_TRUE(image.save(
        QString::fromStdString((folder / (std::string("status-menu-") + suffix + ".png")).string())));
    // The window colour fills the panel; the menu's words are in its ink.
    EXPECT_EQ(panel.pixelColor(195, 170), f.controller->panel().palette().color(QPalette::Window));
    const bool dark = theme == AppearanceTheme::dark;
    // The entries' icons follow the appearance: drawn in the menu's ink.
    const QImage clock = menu.actions().front()->icon().pixmap(16, 16).toImage();
    int inkLightness = -1;
    for (int y = 0; y < clock.height(); ++y) {
      for (int x = 0; x < clock.width(); ++x) {
        const QColor pixel = clock.pixelColor(x, y);
        if (pixel.alpha() > 200) inkLightness = std::max(inkLightness, pixel.lightness());
      }
    }
    ASSERT_GE(inkLightness, 0);
    if (dark) {
      EXPECT_GT(inkLightness, 150);
    } else {
      EXPECT_LT(inkLightness, 100);
    }
    for (bool dimmed : {false, true}) {
      const QPixmap art = StatusTrayIcon::art(dark, dimmed).pixmap(64, 64);
      ASSERT_FALSE(art.isNull());
      EXPECT_TRUE(art.save(QString::fromStdString(
          (folder / (std::string("tray-icon-") + suffix + (dimmed ? "-paused" : "") + ".png")).string())));
      // The ring's top: opaque when recording, faint while paused.
      const int alpha = art.toImage().pixelColor(32, 8).alpha();
      if (dimmed) {
        EXPECT_LT(alpha, 130);
      } else {
        EXPECT_GT(alpha, 200);
      }
    }
    f.controller->closePanel();
  }
  appearance.apply(AppearanceTheme::system);
}

TEST(OnboardingStatusItemTest, ShownOnceAndEachClickOpensOnboarding) {
  int argc = 1;
  char name[] = "app_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  StatusTrayIcon tray;
  int opened = 0;
  {
    OnboardingStatusItem item(tray, [&opened] { ++opened; });
    item.show();
    item.show();
    EXPECT_EQ(tray.timesShown(), 1);
    EXPECT_EQ(tray.toolTip(), QStringLiteral("Finish setting up Orlune"));
    tray.onLeftClick();
    tray.onLeftClick();
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(tray.onRightClick);
    item.remove();
    EXPECT_FALSE(tray.onLeftClick);
  }
  // Texts reach the tray as plain text.
  tray.setToolTip("<img src=\"/etc/passwd\"> & more");
  EXPECT_EQ(tray.toolTip(), QStringLiteral("&lt;img src=&quot;/etc/passwd&quot;&gt; &amp; more"));
}

}  // namespace
}  // namespace orlune
