#include "app/main_menu_bar.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "ui/shell/application_hide_controller.h"

namespace orlune {
namespace {

// The app's tests each make their application for the test's length (the
// appearance and grab tests set application-wide palettes); this one does
// the same unless one is running.
std::unique_ptr<QApplication> mainMenuBarApplication() {
  if (QCoreApplication::instance() != nullptr) return nullptr;
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QApplication>(argc, argv);
}

struct MainMenuBarRig {
  explicit MainMenuBarRig(bool sendsReports = true) {
    auto* layout = new QVBoxLayout(&window);
    field = new QLineEdit(&window);
    layout->addWidget(field);
    MainMenuBar::Commands commands;
    commands.about = [this] { ++calls["about"]; };
    commands.checkForUpdates = [this] { ++calls["update"]; };
    commands.canCheckForUpdates = [this] { return updaterReady; };
    commands.updatesEverAvailable = [this] { return hasFeed; };
    commands.reportProblem = [this] { ++calls["report"]; };
    commands.sendsReports = sendsReports;
    commands.openHistory = [this] { ++calls["history"]; };
    commands.openSettings = [this] { ++calls["settings"]; };
    commands.quit = [this] { ++calls["quit"]; };
    menu = std::make_unique<MainMenuBar>(window, commands, hide);
    layout->setMenuBar(&menu->bar());
  }

  std::unique_ptr<QApplication> app = mainMenuBarApplication();
  QWidget window;
  QLineEdit* field = nullptr;
  std::map<std::string, int> calls;
  int hides = 0;
  bool updaterReady = false;
  bool hasFeed = true;
  ApplicationHideController hide{false, [this] { ++hides; }};
  std::unique_ptr<MainMenuBar> menu;
};

TEST(MainMenuBarTest, TheBarShowsTheTableWithItsShortcutsAndItemsReachTheirCommands) {
  MainMenuBarRig rig;
  const auto menus = rig.menu->bar().actions();
  ASSERT_EQ(menus.size(), 4);
  EXPECT_EQ(menus[0]->text(), "Orlune");
  EXPECT_EQ(menus[1]->text(), "Edit");
  EXPECT_EQ(menus[2]->text(), "View");
  EXPECT_EQ(menus[3]->text(), "Window");
  struct Case {
    MainMenuAction action;
    const char* shortcut;
    const char* call;
  };
  for (const Case& c :
       {Case{MainMenuAction::about, "", "about"}, Case{MainMenuAction::checkForUpdates, "", "update"},
        Case{MainMenuAction::reportProblem, "", "report"},
        Case{MainMenuAction::openHistory, "Ctrl+Shift+H", "history"},
        Case{MainMenuAction::openSettings, "Ctrl+,", "settings"},
        Case{MainMenuAction::quit, "Ctrl+Q", "quit"}}) {
    SCOPED_TRACE(c.call);
    QAction* action = rig.menu->action(c.action);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence::fromString(c.shortcut, QKeySequence::PortableText));
    action->trigger();
    EXPECT_EQ(rig.calls[c.call], 1);
  }
  EXPECT_EQ(rig.menu->action(MainMenuAction::toggleFullScreen)->shortcut(),
            QKeySequence(Qt::ControlModifier | Qt::MetaModifier | Qt::Key_F));
  // No item that would do nothing on this desktop: no Services submenu, no
  // Hide Others or Show All, and no two separators side by side.
  const auto application = menus[0]->menu()->actions();
  QStringList titles;
  for (const QAction* item : application)
    titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
  EXPECT_EQ(titles, (QStringList{"About Orlune", "Check for Updates…", "Report a Problem…", "-",
                                 "Open History…", "Settings…", "-", "Hide Orlune", "-", "Quit Orlune"}));
}

// Without a report service the report item says the report is copied or
// saved, to a screen reader too, in the same place and with the same command.
TEST(MainMenuBarTest, TheReportItemSaysWhetherTheReportIsSent) {
  for (const bool sends : {true, false}) {
    SCOPED_TRACE(sends);
    MainMenuBarRig rig(sends);
    const QString title =
        sends ? QStringLiteral("Report a Problem…") : QStringLiteral("Copy or Save a Problem Report…");
    QAction* report = rig.menu->action(MainMenuAction::reportProblem);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->text(), title);
    auto* menu = qobject_cast<QMenu*>(report->parent());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().indexOf(report), 2);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(accessible, nullptr);
    QStringList names;
    for (int i = 0; i < accessible->childCount(); ++i) names << accessible->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(names.contains(title)) << names.join(QStringLiteral(" | ")).toStdString();
    report->trigger();
    EXPECT_EQ(rig.calls["report"], 1);
  }
}

// Without an update feed the item says why it cannot check, disabled; with
// one it reads "Check for Updates…" and follows the updater.
TEST(MainMenuBarTest, TheUpdateItemSaysWhyWithoutAFeed) {
  MainMenuBarRig rig;
  QAction* update = rig.menu->action(MainMenuAction::checkForUpdates);
  auto* menu = qobject_cast<QMenu*>(update->parent());
  ASSERT_NE(menu, nullptr);
  const auto opened = [&] { Q_EMIT menu->aboutToShow(); };
  rig.hasFeed = false;
  rig.updaterReady = false;
  opened();
  EXPECT_EQ(update->text(), QStringLiteral("Updates Come from Your Package Manager"));
  EXPECT_FALSE(update->isEnabled());
  rig.hasFeed = true;
  opened();
  EXPECT_EQ(update->text(), QStringLiteral("Check for Updates…"));
  EXPECT_FALSE(update->isEnabled());  // a check is running
  rig.updaterReady = true;
  opened();
  EXPECT_TRUE(update->isEnabled());
  update->trigger();
  EXPECT_EQ(rig.calls["update"], 1);
}

TEST(MainMenuBarTest, HideStaysDisabledAndDoesNothingUntilTheControllerAllowsIt) {
  MainMenuBarRig rig;
  QAction* hide = rig.menu->action(MainMenuAction::hide);
  EXPECT_FALSE(hide->isEnabled());
  hide->trigger();  // a disabled action does not fire
  rig.hide.hideApplication();
  EXPECT_EQ(rig.hides, 0);
  rig.hide.setOnboardingCompleted(true);
  rig.hide.setStatusItemInstalled(true);
  rig.hide.refresh();
  EXPECT_TRUE(hide->isEnabled());
  hide->trigger();
  EXPECT_EQ(rig.hides, 1);
  // The bar going leaves the controller without an item.
  rig.menu.reset();
  rig.hide.refresh();
}

TEST(MainMenuBarTest, TheUpdateItemFollowsTheUpdaterWhenItsMenuOpens) {
  MainMenuBarRig rig;
  QAction* update = rig.menu->action(MainMenuAction::checkForUpdates);
  auto* menu = qobject_cast<QMenu*>(update->parent());
  ASSERT_NE(menu, nullptr);
  Q_EMIT menu->aboutToShow();
  EXPECT_FALSE(update->isEnabled());
  rig.updaterReady = true;
  Q_EMIT menu->aboutToShow();
  EXPECT_TRUE(update->isEnabled());
}

TEST(MainMenuBarTest, EditItemsActOnTheFocusedTextField) {
  MainMenuBarRig rig;
  rig.window.show();
  QApplication::setActiveWindow(&rig.window);
  rig.field->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), rig.field);
  rig.field->setText("plain words");
  rig.menu->action(MainMenuAction::selectAll)->trigger();
  EXPECT_EQ(rig.field->selectedText(), "plain words");
  rig.menu->action(MainMenuAction::cut)->trigger();
  EXPECT_EQ(rig.field->text(), "");
  rig.menu->action(MainMenuAction::paste)->trigger();
  rig.menu->action(MainMenuAction::paste)->trigger();
  EXPECT_EQ(rig.field->text(), "plain wordsplain words");
  rig.menu->action(MainMenuAction::undo)->trigger();
  EXPECT_EQ(rig.field->text(), "plain words");
  rig.menu->action(MainMenuAction::redo)->trigger();
  EXPECT_EQ(rig.field->text(), "plain wordsplain words");
  // Without a text field in focus nothing happens.
  rig.field->clearFocus();
  rig.menu->action(MainMenuAction::selectAll)->trigger();
}

TEST(MainMenuBarTest, CtrlQInTheWindowMakesTheQuitRequest) {
  MainMenuBarRig rig;
  rig.window.show();
  QApplication::setActiveWindow(&rig.window);
  QApplication::processEvents();
  // Through the shortcut map, as a key from the window system arrives.
  QTest::keyClick(rig.field, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(rig.calls["quit"], 1);
  // With a request of its own for the shortcut, the log can tell the two
  // apart: the shortcut makes that one, the item the other.
  QMenuBar* first = &rig.menu->bar();
  rig.menu.reset();
  delete first;
  int byShortcut = 0;
  MainMenuBar::Commands commands;
  commands.quit = [&] { ++rig.calls["quit"]; };
  commands.quitByShortcut = [&] { ++byShortcut; };
  rig.menu = std::make_unique<MainMenuBar>(rig.window, std::move(commands), rig.hide);
  rig.window.layout()->setMenuBar(&rig.menu->bar());
  QApplication::processEvents();
  QTest::keyClick(rig.field, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(byShortcut, 1);
  EXPECT_EQ(rig.calls["quit"], 1);
  rig.menu->action(MainMenuAction::quit)->trigger();
  EXPECT_EQ(byShortcut, 1);
  EXPECT_EQ(rig.calls["quit"], 2);
  QTest::keyClick(rig.field, Qt::Key_H, Qt::ControlModifier);  // Hide is disabled
  EXPECT_EQ(rig.hides, 0);
}

}  // namespace
}  // namespace orlune
