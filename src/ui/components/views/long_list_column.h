#pragma once

#include <QHash>
#include <QWidget>
#include <vector>

namespace orlune {

// A column holding a long list's rows as child widgets (a widget per row),
// which screen readers read at the same cost for the first row and the
// last, for ten rows and a thousand: the number of rows, the row at an
// index and the index of a row (asked for every row a screen reader
// reads) come from an index of the children kept between changes, where
// Qt's own element for a widget walks every child for each of them. The
// rows' own elements skip the walk over their siblings for labels that
// name them (no row of a long list is named by a sibling label).
//
// The index follows children added, removed and restacked (raise, lower).
// Main thread only.
class LongListColumn : public QWidget {
  Q_OBJECT

 public:
  explicit LongListColumn(QWidget* parent = nullptr);

  // The child widgets screen readers meet, in their order: every child
  // widget but windows and menus, as Qt's own element counts them.
  const std::vector<QWidget*>& accessibleChildren() const;
  // A child's place among them; -1 for any other widget.
  int accessibleIndexOf(const QWidget* child) const;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh() const;

  mutable bool stale_ = true;
  mutable std::vector<QWidget*> children_;
  mutable QHash<const QWidget*, int> indexes_;
};

}  // namespace orlune
