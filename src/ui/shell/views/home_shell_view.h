#pragma once

#include <QWidget>

namespace orlune {

// The home view's shell: the navigation rail beside the pages. While the page
// in front shows something modal (the day page's detail), screen readers find
// only the pages under it: the rail, dimmed under its scrim, is not read,
// and Tab does not move the keyboard into it.
class HomeShellView final : public QWidget {
  Q_OBJECT

 public:
  explicit HomeShellView(QWidget* parent = nullptr);

  // The two parts, children of the shell, once they are made.
  void setParts(QWidget* rail, QWidget* pages);
  QWidget* rail() const { return rail_; }
  QWidget* pages() const { return pages_; }

  void setRailHiddenFromScreenReaders(bool hidden);
  bool railHiddenFromScreenReaders() const { return railHidden_; }

 protected:
  bool focusNextPrevChild(bool next) override;

 private:
  QWidget* rail_ = nullptr;
  QWidget* pages_ = nullptr;
  bool railHidden_ = false;
};

}  // namespace orlune
