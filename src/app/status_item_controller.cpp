#include "app/status_item_controller.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "app/status_tray_icon.h"
#include "ui/shell/status_panel_layout.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {

namespace {

RectF statusControllerRect(const QRect& rect) {
  return {static_cast<double>(rect.x()), static_cast<double>(rect.y()), static_cast<double>(rect.width()),
          static_cast<double>(rect.height())};
}

StatusScreen statusControllerScreen(const QScreen& screen) {
  return {statusControllerRect(screen.geometry()), statusControllerRect(screen.availableGeometry())};
}

StatusItemController::Desktop statusControllerDesktop(StatusItemController::Desktop desktop,
                                                      StatusTrayIcon& tray) {
  if (!desktop.screens) {
    desktop.screens = [] {
      std::vector<StatusScreen> screens;
      for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(statusControllerScreen(*screen));
      return screens;
    };
  }
  if (!desktop.primaryScreen) {
    desktop.primaryScreen = []() -> std::optional<StatusScreen> {
      if (const QScreen* screen = QGuiApplication::primaryScreen()) return statusControllerScreen(*screen);
      return std::nullopt;
    };
  }
  if (!desktop.pointer) {
    desktop.pointer = [] {
      const QPoint pos = QCursor::pos();
      return PointF{static_cast<double>(pos.x()), static_cast<double>(pos.y())};
    };
  }
  if (!desktop.itemFrame) {
    desktop.itemFrame = [&tray]() -> std::optional<RectF> {
      if (const auto frame = tray.geometry()) return statusControllerRect(*frame);
      return std::nullopt;
    };
  }
  return desktop;
}

QWidget* statusControllerEmptyContent(StatusPanelSizeSink&) {
  auto* empty = new QWidget();
  empty->setObjectName(QStringLiteral("statusPanelContent"));
  return empty;
}

}  // namespace

StatusItemController::StatusItemController(StatusTrayIcon& tray, const StatusPanelContentFactory& content,
                                           std::function<void()> onOpenHistory,
                                           std::function<void()> onOpenSettings, std::function<void()> onQuit,
                                           Desktop desktop)
    : tray_(tray),
      desktop_(statusControllerDesktop(std::move(desktop), tray)),
      theme_(std::make_unique<QtTheme>()),
      onOpenHistory_(std::move(onOpenHistory)),
      onOpenSettings_(std::move(onOpenSettings)),
      onQuit_(std::move(onQuit)) {
  panel_ = std::make_unique<StatusPanel>(content ? content(*this) : statusControllerEmptyContent(*this));
  panel_->onDeactivated = [this] { panelDeactivated(); };
  panel_->onPressedOutside = [this] { closePanel(); };
  // The panel's native window (its X11 hints, the window itself, and the
  // round trips they take to the display server) is made in a turn of its
  // own, not in the one that puts the item in the tray; a click before it
  // makes it when the panel opens.
  QTimer::singleShot(0, panel_.get(), [panel = panel_.get()] { panel->prepareWindow(); });
  menu_.setObjectName(QStringLiteral("statusMenu"));
  menu_.setTitle(QStringLiteral("Orlune"));
  menu_.setWindowTitle(QStringLiteral("Orlune menu"));
  menu_.setAccessibleName(QStringLiteral("Orlune"));
  rebuildMenu();
  menu_.installEventFilter(this);
  tray_.setContextMenu(&menu_);
  tray_.setToolTip("Orlune \u2014 today's activity");
  tray_.onLeftClick = [this] { itemClicked(false); };
  tray_.onRightClick = [this] { itemClicked(true); };
  placementTimer_.setSingleShot(true);
  QObject::connect(&placementTimer_, &QTimer::timeout, this, [this] { placementCheck(); });
  // No tray tells when its item moves: its frame is watched while a
  // placement waits for the item to settle.
  itemWatch_.setInterval(50);
  QObject::connect(&itemWatch_, &QTimer::timeout, this, [this] {
    const auto frame = desktop_.itemFrame();
    if (frame != lastItemFrame_) {
      lastItemFrame_ = frame;
      placement_.itemMoved(placementClock_.elapsed());
      placementCheck();
    }
  });
  placementClock_.start();
  tray_.show();
}

StatusItemController::~StatusItemController() {
  menu_.removeEventFilter(this);
  removeDismissMonitors();
  cancelPlacementTracking();
  tray_.onLeftClick = {};
  tray_.onRightClick = {};
  tray_.setContextMenu(nullptr);
}

void StatusItemController::setOnTogglePause(std::function<void()> toggle) {
  onTogglePause_ = std::move(toggle);
  rebuildMenu();
}

void StatusItemController::setOnReportProblem(std::function<void()> report, bool sendsReports) {
  onReportProblem_ = std::move(report);
  sendsReports_ = sendsReports;
  rebuildMenu();
}

void StatusItemController::setRecordingPaused(bool paused) {
  if (paused == recordingPaused_) return;
  recordingPaused_ = paused;
  rebuildMenu();
}

void StatusItemController::setItemLook(bool dimmed, const std::string& toolTip) {
  tray_.setDimmed(dimmed);
  tray_.setToolTip(toolTip);
}

void StatusItemController::rebuildMenu() {
  menu_.clear();
  const QColor ink = menu_.palette().color(QPalette::Active, QPalette::WindowText);
  const double ratio = menu_.devicePixelRatioF();
  for (const StatusMenuEntry& entry :
       statusMenuEntries(bool(onReportProblem_), bool(onTogglePause_), recordingPaused_, sendsReports_)) {
    if (entry.separator) {
      menu_.addSeparator();
      continue;
    }
    // Fixed titles; a literal ampersand would become a mnemonic.
    QString title = QString::fromStdString(entry.title);
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* action = menu_.addAction(title);
    const QPixmap& icon = theme_->icon(entry.icon, ink, 16, ratio);
    if (!icon.isNull()) action->setIcon(QIcon(icon));
    const StatusMenuAction chosen = entry.action;
    QObject::connect(action, &QAction::triggered, this, [this, chosen] { menuActionChosen(chosen); });
  }
}

void StatusItemController::menuActionChosen(StatusMenuAction action) {
  switch (action) {
    case StatusMenuAction::todaySummary:
      if (menuAnchor_) {
        panelAnchor_ = menuAnchor_;
        showPanel();
      } else {
        presentPanel();
      }
      return;
    case StatusMenuAction::openHistory:
      if (onOpenHistory_) onOpenHistory_();
      return;
    case StatusMenuAction::openSettings:
      if (onOpenSettings_) onOpenSettings_();
      return;
    case StatusMenuAction::reportProblem:
      if (onReportProblem_) onReportProblem_();
      return;
    case StatusMenuAction::togglePause:
      if (onTogglePause_) onTogglePause_();
      return;
    case StatusMenuAction::quit:
      // The application's one quit request: capture stops in order first.
      if (onQuit_) onQuit_();
      return;
  }
}

// ---- Clicks and anchors.

std::optional<StatusPanelAnchor> StatusItemController::clickAnchor() const {
  const auto item = desktop_.itemFrame();
  // Read once: the desktop may ask its compositor for them.
  const std::vector<StatusScreen> screens = desktop_.screens();
  if (!item && !desktop_.pointerFollowsClicks) return StatusPanelAnchor::atTrayCorner(screens, std::nullopt);
  const SizeF size = item ? SizeF{item->width, item->height} : SizeF{22, 22};
  std::optional<StatusScreen> itemScreen;
  if (item) {
    const PointF mid{item->x + item->width / 2, item->y + item->height / 2};
    for (const StatusScreen& screen : screens) {
      if (mid.x >= screen.frame.x && mid.x < screen.frame.right() && mid.y >= screen.frame.y &&
          mid.y < screen.frame.bottom()) {
        itemScreen = screen;
        break;
      }
    }
  }
  return StatusPanelAnchor::forClick(desktop_.pointer(), size, screens, itemScreen, desktop_.primaryScreen());
}

std::optional<StatusPanelAnchor> StatusItemController::itemAnchor() const {
  const auto item = desktop_.itemFrame();
  if (!item) return std::nullopt;
  return StatusPanelAnchor::forItemFrame(*item, desktop_.screens());
}

std::optional<StatusPanelAnchor> StatusItemController::fallbackAnchor() const {
  const auto item = desktop_.itemFrame();
  std::optional<SizeF> size;
  if (item) size = SizeF{item->width, item->height};
  if (!desktop_.pointerFollowsClicks) return StatusPanelAnchor::atTrayCorner(desktop_.screens(), size);
  return StatusPanelAnchor::fallback(desktop_.screens(), size);
}

void StatusItemController::itemClicked(bool rightButton) {
  if (rightButton) {
    // The tray shows the menu itself; the click's anchor is kept for its
    // first entry.
    closePanel();
    menuAnchor_ = clickAnchor();
    return;
  }
  // A click on the open panel's item closes it wherever the item stands.
  if (panel_->isVisible()) {
    closePanel();
    return;
  }
  const auto anchor = clickAnchor();
  if (!anchor) return;
  panelAnchor_ = anchor;
  showPanel();
}

// ---- Placement without a click.

void StatusItemController::presentPanel() {
  cancelPlacementTracking();
  if (!desktop_.itemFrame()) {
    if (const auto anchor = fallbackAnchor()) {
      panelAnchor_ = anchor;
      showPanel();
    }
    return;
  }
  lastItemFrame_ = desktop_.itemFrame();
  placement_.start(placementClock_.elapsed());
  itemWatch_.start();
  placementCheck();
}

void StatusItemController::placementCheck() {
  if (!placement_.tracking()) return;
  const auto anchor = itemAnchor();
  const auto action = placement_.check(placementClock_.elapsed(), anchor.has_value());
  if (action == StatusPanelPlacement::Action::wait) {
    const std::int64_t next = placement_.nextCheckMs();
    placementTimer_.start(
        static_cast<int>(std::clamp<std::int64_t>(next - placementClock_.elapsed(), 0, 3000)));
    return;
  }
  cancelPlacementTracking();
  const auto chosen = action == StatusPanelPlacement::Action::showAtItem ? anchor : fallbackAnchor();
  if (!chosen) return;
  panelAnchor_ = chosen;
  showPanel();
}

void StatusItemController::cancelPlacementTracking() {
  placement_.cancel();
  placementTimer_.stop();
  itemWatch_.stop();
  lastItemFrame_.reset();
}

// ---- Showing, sizing and closing.

void StatusItemController::showPanel() {
  if (!panelAnchor_) return;
  layoutPanel();
  installDismissMonitors();
  panel_->present();
}

void StatusItemController::layoutPanel() {
  if (!panelAnchor_) return;
  const RectF frame = layoutStatusPanel(*panelAnchor_, preferredPanelHeight_);
  panel_->setGeometry(QRect(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)),
                            static_cast<int>(std::lround(frame.width)),
                            std::max(1, static_cast<int>(std::lround(frame.height)))));
}

void StatusItemController::preferredSizeChanged(double width, double height) {
  const auto clamped = statusPanelHeightFor({width, height});
  if (!clamped) return;
  // Applied on the next turn, never inside the content's own layout pass.
  QPointer<StatusItemController> self(this);
  const double value = *clamped;
  QTimer::singleShot(0, this, [self, value] {
    if (self) self->applyPreferredHeight(value);
  });
}

void StatusItemController::applyPreferredHeight(double height) {
  preferredPanelHeight_ = height;
  if (!panelAnchor_) {
    panel_->resize(static_cast<int>(kStatusPanelWidth), static_cast<int>(std::lround(height)));
  } else {
    layoutPanel();
  }
}

void StatusItemController::installDismissMonitors() {
  removeDismissMonitors();
  qApp->installEventFilter(this);
  monitorsInstalled_ = true;
}

void StatusItemController::removeDismissMonitors() {
  if (!monitorsInstalled_) return;
  qApp->removeEventFilter(this);
  monitorsInstalled_ = false;
}

void StatusItemController::closePanel() {
  removeDismissMonitors();
  panel_->hide();
  panelAnchor_.reset();
}

void StatusItemController::panelDeactivated() {
  if (!monitorsInstalled_) return;
  // Focus lost to a click on the item itself: the click decides.
  if (panelAnchor_ && panelAnchor_->isNearItem(desktop_.pointer())) return;
  closePanel();
}

bool StatusItemController::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The icons are drawn in the menu's ink: a new appearance redraws them.
  if (watched == &menu_ && (type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange)) {
    rebuildMenu();
    return false;
  }
  if (!monitorsInstalled_) return false;
  if (type == QEvent::KeyPress) {
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      closePanel();
      return true;  // swallowed: nothing else sees this Escape
    }
    return false;
  }
  if (type != QEvent::MouseButtonPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;  // the window's copy of the press; its widget's copy decides
  if (widget->window() == panel_.get()) return false;
  const QPointF global = static_cast<QMouseEvent*>(event)->globalPosition();
  // A press on the tray item: its click toggles the panel.
  if (panelAnchor_ && panelAnchor_->isNearItem({global.x(), global.y()})) return false;
  closePanel();
  return false;
}

}  // namespace orlune
