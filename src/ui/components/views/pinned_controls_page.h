#pragma once

#include <QWidget>

class QScrollArea;

namespace orlune {

// The frame of a main-window page: its controls pinned in a row at the
// top (at least 77 pixels tall, controls on its bottom edge, 32 above, 14
// below, 20 at the sides) and its content under them, 20 from the sides and
// 16 from the bottom, left-aligned. With `scrolls` the content scrolls
// vertically under the row, which stays put; without it the page scrolls
// (or fits) on its own. The frame paints nothing.
class PinnedControlsPage : public QWidget {
  Q_OBJECT

 public:
  PinnedControlsPage(bool scrolls, QWidget* controls, QWidget* content, QWidget* parent = nullptr);

  QWidget* controlsRow() const { return row_; }
  QScrollArea* scrollArea() const { return scrollArea_; }

 private:
  QWidget* row_;
  QScrollArea* scrollArea_ = nullptr;
};

}  // namespace orlune
