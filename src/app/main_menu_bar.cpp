#include "app/main_menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>

#include "ui/shell/application_hide_controller.h"
#include "ui/shell/update_check_texts.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

const char* mainMenuEditSlot(MainMenuAction action) {
  switch (action) {
    case MainMenuAction::undo:
      return "undo";
    case MainMenuAction::redo:
      return "redo";
    case MainMenuAction::cut:
      return "cut";
    case MainMenuAction::copy:
      return "copy";
    case MainMenuAction::paste:
      return "paste";
    case MainMenuAction::selectAll:
      return "selectAll";
    default:
      return nullptr;
  }
}

// Menu titles are fixed texts; an ampersand would read as an accelerator.
QString mainMenuText(const std::string& title) {
  return QString::fromStdString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Notes that an action is about to be triggered by its shortcut, which
// the triggered signal itself does not tell.
class MainMenuShortcutNote final : public QObject {
 public:
  MainMenuShortcutNote(QObject* parent, std::shared_ptr<bool> noted)
      : QObject(parent), noted_(std::move(noted)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Shortcut) *noted_ = true;
    return QObject::eventFilter(watched, event);
  }

 private:
  std::shared_ptr<bool> noted_;
};

}  // namespace

void applyEditAction(MainMenuAction action) {
  const char* slot = mainMenuEditSlot(action);
  QWidget* focused = QApplication::focusWidget();
  if (slot == nullptr || focused == nullptr) return;
  // Line edits and text edits answer these slots; anything else ignores them.
  const QByteArray signature = QByteArray(slot) + "()";
  if (focused->metaObject()->indexOfSlot(signature.constData()) < 0) return;
  QMetaObject::invokeMethod(focused, slot);
}

MainMenuBar::MainMenuBar(QWidget& window, Commands commands, ApplicationHideController& hide,
                         LiveTheme* theme)
    : window_(window), commands_(std::move(commands)), hide_(hide) {
  bar_ = new QMenuBar(&window);
  bar_->setObjectName(QStringLiteral("mainMenu"));
  bar_->setAccessibleName(QStringLiteral("Main menu"));
  QMenu* current = nullptr;
  auto kind = static_cast<int>(-1);
  for (const MainMenuItem& item : mainMenuItems(commands_.sendsReports)) {
    if (static_cast<int>(item.menu) != kind) {
      kind = static_cast<int>(item.menu);
      // The application menu has no title of its own; here a menu needs one
      // to be reached, so it carries the application's name.
      const std::string_view title = mainMenuTitle(item.menu);
      current =
          bar_->addMenu(title.empty() ? QStringLiteral("Orlune")
                                      : QString::fromUtf8(title.data(), static_cast<int>(title.size())));
      current->setObjectName(
          title.empty() ? QStringLiteral("applicationMenu")
                        : QStringLiteral("%1Menu").arg(
                              QString::fromUtf8(title.data(), static_cast<int>(title.size())).toLower()));
    }
    if (item.action == MainMenuAction::separator) {
      current->addSeparator();
      continue;
    }
    auto* action = current->addAction(mainMenuText(item.title));
    action->setObjectName(QString::fromStdString(item.title));
    const std::string shortcut = mainMenuShortcut(item);
    if (!shortcut.empty()) {
      action->setShortcut(
          QKeySequence::fromString(QString::fromStdString(shortcut), QKeySequence::PortableText));
      action->setShortcutContext(Qt::WindowShortcut);
    }
    if (item.action == MainMenuAction::openSettings && theme != nullptr) {
      action->setIcon(QIcon(theme->qt().icon(IconGlyph::settings, theme->color(theme::foreground), 16)));
      action->setIconText(QString::fromUtf8(kMainMenuSettingsIconDescription.data(),
                                            static_cast<int>(kMainMenuSettingsIconDescription.size())));
    }
    const MainMenuAction what = item.action;
    if (what == MainMenuAction::quit)
      action->installEventFilter(new MainMenuShortcutNote(action, triggeredByShortcut_));
    QObject::connect(action, &QAction::triggered, bar_, [this, what] {
      trigger(what);
      *triggeredByShortcut_ = false;
    });
    actions_[item.action] = action;
  }
  // The update item follows the updater each time its menu opens.
  if (QAction* check = action(MainMenuAction::checkForUpdates)) {
    QPointer<QAction> item = check;
    if (auto* menu = qobject_cast<QMenu*>(check->parent())) {
      QObject::connect(menu, &QMenu::aboutToShow, menu, [this, item] { refreshUpdateItem(item); });
    }
  }
  // The Hide item starts as the controller says (disabled at least until
  // the tray item is installed).
  QPointer<QAction> hideItem = actions_[MainMenuAction::hide];
  hide_.setMenuItem([hideItem](bool enabled) {
    if (hideItem) hideItem->setEnabled(enabled);
  });
  hide_.refresh();
}

MainMenuBar::~MainMenuBar() { hide_.clearMenuItem(); }

void MainMenuBar::refreshUpdateItem(QAction* item) const {
  if (item == nullptr) return;
  const bool ever = !commands_.updatesEverAvailable || commands_.updatesEverAvailable();
  item->setText(ever ? QString::fromStdString(mainMenuItemTitle(MainMenuAction::checkForUpdates))
                     : mainMenuText(updatesUnavailableTitle()));
  item->setEnabled(ever && (!commands_.canCheckForUpdates || commands_.canCheckForUpdates()));
}

QAction* MainMenuBar::action(MainMenuAction action) const {
  auto found = actions_.find(action);
  return found == actions_.end() ? nullptr : found->second.data();
}

void MainMenuBar::trigger(MainMenuAction action) {
  auto run = [](const std::function<void()>& command) {
    if (command) command();
  };
  switch (action) {
    case MainMenuAction::about:
      return run(commands_.about);
    case MainMenuAction::checkForUpdates:
      return run(commands_.checkForUpdates);
    case MainMenuAction::reportProblem:
      return run(commands_.reportProblem);
    case MainMenuAction::openHistory:
      return run(commands_.openHistory);
    case MainMenuAction::openSettings:
      return run(commands_.openSettings);
    case MainMenuAction::hide:
      return hide_.hideApplication();
    case MainMenuAction::quit:
      return run(*triggeredByShortcut_ && commands_.quitByShortcut ? commands_.quitByShortcut
                                                                   : commands_.quit);
    case MainMenuAction::toggleFullScreen:
      if (window_.isFullScreen()) {
        window_.showNormal();
      } else {
        window_.showFullScreen();
      }
      return;
    case MainMenuAction::minimize:
      return window_.showMinimized();
    case MainMenuAction::zoom:
      if (window_.isMaximized()) {
        window_.showNormal();
      } else {
        window_.showMaximized();
      }
      return;
    case MainMenuAction::bringAllToFront:
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->isWindow()) top->raise();
      }
      return;
    case MainMenuAction::separator:
      return;
    default:
      return applyEditAction(action);
  }
}

}  // namespace orlune
