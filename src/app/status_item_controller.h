#pragma once

#include <QElapsedTimer>
#include <QMenu>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/status_panel.h"
#include "ui/shell/status_menu_model.h"
#include "ui/shell/status_panel_anchor.h"
#include "ui/shell/status_panel_placement.h"

namespace orlune {

class QtTheme;
class StatusTrayIcon;

// Where the status item's controller reads the desktop; each defaults to
// Qt's own.
struct StatusItemDesktop {
  std::function<std::vector<StatusScreen>()> screens;
  std::function<std::optional<StatusScreen>()> primaryScreen;
  std::function<PointF()> pointer;
  // The item's frame when the tray tells it.
  std::function<std::optional<RectF>()> itemFrame;
  // False where the pointer the app reads is not where the user clicked
  // (a Wayland session: the app sees the pointer only over its own
  // windows); clicks then anchor the panel in the tray's corner.
  bool pointerFollowsClicks = true;
};

// The everyday tray item: a left click opens the Today panel hanging from
// the tray (a second click, Escape, a click elsewhere or the panel losing
// the keyboard closes it), a right click shows the short menu. Everything
// that leaves the panel goes back to the owner through the callbacks. Main
// thread only.
class StatusItemController final : public QObject, private StatusPanelSizeSink {
 public:
  using Desktop = StatusItemDesktop;

  StatusItemController(StatusTrayIcon& tray, const StatusPanelContentFactory& content,
                       std::function<void()> onOpenHistory, std::function<void()> onOpenSettings,
                       std::function<void()> onQuit, Desktop desktop = {});
  ~StatusItemController() override;
  StatusItemController(const StatusItemController&) = delete;
  StatusItemController& operator=(const StatusItemController&) = delete;

  // Offered entries; setting one rebuilds the menu.
  void setOnTogglePause(std::function<void()> toggle);
  // Without a report service (sendsReports false) the entry says the
  // report is copied or saved instead of sent.
  void setOnReportProblem(std::function<void()> report, bool sendsReports = true);
  // Chooses the pause or resume entry; rebuilds the menu on a change.
  void setRecordingPaused(bool paused);
  bool isRecordingPaused() const { return recordingPaused_; }
  // The item's look: dimmed while paused, and its tooltip.
  void setItemLook(bool dimmed, const std::string& toolTip);

  // Opens the panel under the item without a click, once the item has
  // stayed put (after onboarding, or from the menu with no click known).
  void presentPanel();
  // A click on the item at the pointer, as the tray reports it.
  void itemClicked(bool rightButton);
  void closePanel();
  // A menu entry chosen.
  void menuActionChosen(StatusMenuAction action);

  bool panelOpen() const { return panelAnchor_.has_value(); }
  const std::optional<StatusPanelAnchor>& panelAnchor() const { return panelAnchor_; }
  const std::optional<StatusPanelAnchor>& menuAnchor() const { return menuAnchor_; }
  double preferredPanelHeight() const { return preferredPanelHeight_; }
  StatusPanel& panel() { return *panel_; }
  QMenu& menu() { return menu_; }
  bool placementTracking() const { return placement_.tracking(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void preferredSizeChanged(double width, double height) override;
  void applyPreferredHeight(double height);
  void rebuildMenu();
  void showPanel();
  void layoutPanel();
  void installDismissMonitors();
  void removeDismissMonitors();
  void panelDeactivated();
  std::optional<StatusPanelAnchor> itemAnchor() const;
  std::optional<StatusPanelAnchor> fallbackAnchor() const;
  std::optional<StatusPanelAnchor> clickAnchor() const;
  void placementCheck();
  void cancelPlacementTracking();

  StatusTrayIcon& tray_;
  Desktop desktop_;
  std::unique_ptr<StatusPanel> panel_;
  QMenu menu_;
  std::unique_ptr<QtTheme> theme_;
  std::function<void()> onOpenHistory_;
  std::function<void()> onOpenSettings_;
  std::function<void()> onQuit_;
  std::function<void()> onTogglePause_;
  std::function<void()> onReportProblem_;
  bool sendsReports_ = true;
  bool recordingPaused_ = false;
  double preferredPanelHeight_ = 340;
  std::optional<StatusPanelAnchor> panelAnchor_;
  std::optional<StatusPanelAnchor> menuAnchor_;
  bool monitorsInstalled_ = false;
  StatusPanelPlacement placement_;
  QElapsedTimer placementClock_;
  QTimer placementTimer_;
  QTimer itemWatch_;
  std::optional<RectF> lastItemFrame_;
};

}  // namespace orlune
