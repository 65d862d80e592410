#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <optional>
#include <string>

namespace orlune {

// The application's one icon in the desktop's tray, shared by whichever item
// is in force (the start-up item, the onboarding item, then the everyday
// item), so the tray never flickers between them. Left and right clicks go
// to the handlers the current item set. Its picture is the "TrayIcon" art,
// dark on light trays and light on dark ones, dimmed while recording is
// paused. Texts are shown as plain text. Main thread only.
class StatusTrayIcon final : public QObject {
 public:
  StatusTrayIcon();
  ~StatusTrayIcon() override;

  // Shows the icon; without a tray on the display this is said once.
  void show();
  bool isShown() const { return icon_.isVisible(); }
  int timesShown() const { return timesShown_; }
  void setToolTip(const std::string& text);
  QString toolTip() const { return icon_.toolTip(); }
  void setDimmed(bool dimmed);
  bool dimmed() const { return dimmed_; }
  // Light art for a dark tray, dark art for a light one.
  void setDarkTray(bool dark);
  // The menu the tray shows on a right click (none: no menu).
  void setContextMenu(QMenu* menu) { icon_.setContextMenu(menu); }
  // The item's frame when the tray tells it.
  std::optional<QRect> geometry() const;
  // A critical message from the tray (the damaged database).
  void showCritical(const std::string& title, const std::string& body);

  // Set by the item in force; cleared when it goes.
  std::function<void()> onLeftClick;
  std::function<void()> onRightClick;

  // The art itself, for one look.
  static QIcon art(bool darkTray, bool dimmed);

 private:
  void refreshIcon();

  QSystemTrayIcon icon_;
  bool dimmed_ = false;
  bool darkTray_ = false;
  bool saidNoTray_ = false;
  int timesShown_ = 0;
};

// Text for a place where Qt would read markup: plain text, escaped.
QString statusPlainText(const std::string& text);

}  // namespace orlune
