#pragma once

#include <QAbstractButton>

#include "ui/history/day/views/history_key_press.h"

namespace orlune {

class LiveTheme;

// The control beside the date strip that collapses or expands the insight
// gutter. It never changes its own state: a click only asks (toggleRequested)
// and the page sets the state once the choice was stored.
class HistoryInsightGutterControl : public QAbstractButton {
  Q_OBJECT

 public:
  explicit HistoryInsightGutterControl(LiveTheme& theme, QWidget* parent = nullptr);

  void setCollapsed(bool collapsed);
  bool isCollapsed() const { return collapsed_; }

  QSize sizeHint() const override;

 Q_SIGNALS:
  void toggleRequested(bool wantCollapsed);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override {
    keyboardFocus_ = historyFocusFromKeyboard(*event);
    QAbstractButton::focusInEvent(event);
  }

 private:
  void relabel();

  LiveTheme& theme_;
  bool keyboardFocus_ = false;
  bool collapsed_ = false;
};

}  // namespace orlune
