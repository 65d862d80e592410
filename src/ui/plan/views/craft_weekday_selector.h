#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "ui/plan/craft_day_canvas_layout.h"

namespace orlune {

class LiveTheme;

// One weekday button: the short weekday over the date on a rounded fill,
// the selection's colours when it is the shown day. A real button: it takes
// focus, Space presses it, and a screen reader hears "Show Monday" with the
// selected state on the shown day.
class CraftWeekdayButton : public QAbstractButton {
  Q_OBJECT

 public:
  CraftWeekdayButton(LiveTheme& theme, QWidget* parent = nullptr);

  void setModel(CraftWeekdayButtonModel model);
  const CraftWeekdayButtonModel& model() const { return model_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  CraftWeekdayButtonModel model_;
};

// The row of weekday buttons over the single-day canvas, sharing the width
// equally, 4 points apart. Pressing a button (also the selected one) calls
// `onSelect` with its day key; Tab and the left and right arrow keys move
// between the buttons.
class CraftWeekdaySelector : public QWidget {
  Q_OBJECT

 public:
  CraftWeekdaySelector(LiveTheme& theme, const Localizer& localizer,
                       std::function<void(std::string)> onSelect, QWidget* parent = nullptr);

  void setDays(const std::vector<CraftCanvasDayModel>& days, const std::string& selectedDay);
  const std::vector<CraftWeekdayButton*>& buttons() const { return buttons_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LiveTheme& theme_;
  const Localizer& localizer_;
  std::function<void(std::string)> onSelect_;
  std::vector<CraftWeekdayButton*> buttons_;
};

// Makes weekday buttons known to screen readers with their selected state;
// once per application.
void installCraftWeekdayAccessibility();

}  // namespace orlune
