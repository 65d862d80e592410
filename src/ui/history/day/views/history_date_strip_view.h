#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ui/history/day/history_date_strip_model.h"
#include "ui/history/day/history_week_tabs.h"
#include "ui/history/day/views/history_key_press.h"

class QTimer;

namespace orlune {

class LiveTheme;

// One day of the strip: the month line, the weekday and the day number on
// the selection fill when it is the day on screen. A day before recording or
// in the future is muted and disabled, so neither the pointer nor the
// keyboard can choose it. Space is swallowed, Return chooses on key down;
// Left and Right ask the strip to move the focus along the days. Screen
// readers hear a radio button, selected when it is the day on screen.
class HistoryDateCellButton : public QAbstractButton {
  Q_OBJECT

 public:
  HistoryDateCellButton(LiveTheme& theme, QWidget* parent = nullptr);

  void setTab(const HistoryDateTab& tab, bool isSelected);
  const HistoryDateTab& tab() const { return tab_; }
  bool isSelectedDay() const { return isSelected_; }

  QSize sizeHint() const override;

 Q_SIGNALS:
  // Left (-1) or Right (+1) pressed on the cell.
  void stepFocus(int step);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void nextCheckState() override {}

 private:
  LiveTheme& theme_;
  bool keyboardFocus_ = false;
  HistoryDateTab tab_;
  bool isSelected_ = false;
};

// The control at one end of the strip that moves the page a week: an arrow
// and the target week's range, brighter while the pointer is over it.
class HistoryWeekStepButton : public QAbstractButton {
  Q_OBJECT

 public:
  HistoryWeekStepButton(LiveTheme& theme, HistoryWeekStepDirection direction, QWidget* parent = nullptr);

  void setStep(const HistoryWeekStep& step);
  const HistoryWeekStep& step() const { return step_; }
  HistoryWeekStepDirection direction() const { return direction_; }
  bool isHovered() const { return hovered_; }
  // Whether it holds the focus the keyboard gave it (and shows its ring).
  bool hasKeyboardFocus() const { return hasFocus() && keyboardFocus_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override {
    keyboardFocus_ = historyFocusFromKeyboard(*event);
    QAbstractButton::focusInEvent(event);
  }
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  LiveTheme& theme_;
  bool keyboardFocus_ = false;
  HistoryWeekStepDirection direction_;
  HistoryWeekStep step_;
  bool hovered_ = false;
};

// The strip across the top of the day page: the seven days of the week on
// screen, centred, with the week steps at its two ends. A missing step keeps
// its room empty, so the days never move. Choosing a day or a step emits
// daySelected with its day key. The days are one Tab stop, as a group of
// radio buttons: Tab reaches the day on screen (or the one last focused),
// the arrows move among the days that can be chosen, Return chooses. A week
// step tells screen readers the week and day it moved to once the page's
// changes have passed (the last step only, when steps follow quickly), and
// keeps the keyboard: a step that goes under focus (the first recorded week
// or the current one reached) hands it to the day on screen.
class HistoryDateStripView : public QWidget {
  Q_OBJECT

 public:
  explicit HistoryDateStripView(LiveTheme& theme, QWidget* parent = nullptr);

  // The week's tabs (none for a malformed day), the day on screen and the
  // steps. The cells are reused, so keyboard focus stays where it was.
  void setStrip(const std::vector<HistoryDateTab>& tabs, const std::string& day,
                const std::optional<HistoryWeekStep>& previous, const std::optional<HistoryWeekStep>& next);

  const std::vector<HistoryDateCellButton*>& cells() const { return cells_; }
  HistoryWeekStepButton* previousButton() const { return previous_; }
  HistoryWeekStepButton* nextButton() const { return next_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  void daySelected(const QString& day);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();
  // Only one day takes Tab: the focused one, else the day on screen, else
  // the first that can be chosen.
  void updateTabStop();
  void moveFocus(HistoryDateCellButton* from, int step);
  void stepWeek(HistoryWeekStepButton* button);

  LiveTheme& theme_;
  std::vector<HistoryDateCellButton*> cells_;
  HistoryWeekStepButton* previous_;
  HistoryWeekStepButton* next_;
  QTimer* announcement_;
  QString pendingAnnouncement_;
};

}  // namespace orlune
