#pragma once

#include <QString>
#include <QStringList>
#include <QToolButton>
#include <optional>

#include "ui/theme/icon_glyph.h"
#include "ui/theme/views/live_theme.h"

class QMenu;

namespace orlune {

// The capsule that picks one value out of a short fixed list: an optional
// icon or caption, the current value and a down chevron. Clicking it (or
// Space, Enter or Alt+Down on it) opens a menu of every value with a
// checkmark at the current one. The pill is always as wide as it is with
// its widest value, so changing the value never moves it, and it never
// truncates. Labels are shown as plain text.
class ControlPill : public QToolButton {
  Q_OBJECT

 public:
  ControlPill(LiveTheme& theme, QStringList labels, int selected, QWidget* parent = nullptr);

  // A caption before the value; not shown when the pill has an icon.
  void setTitle(const QString& title);
  void setIcon(std::optional<IconGlyph> icon);

  int selected() const { return selected_; }
  // Selects a value without announcing it (the caller's state changed).
  void setSelected(int index);
  // Shows a value that is not in the list: its text on the pill, no entry
  // checked in the menu, selected() -1. Choosing an entry or setSelected
  // ends it.
  void showUnlisted(const QString& label);
  // Whether choosing the entry that is already current announces it again
  // (off by default).
  void setReportsRepeatedChoice(bool reports) { reportsRepeatedChoice_ = reports; }
  const QStringList& labels() const { return labels_; }
  // The value text as shown.
  QString currentLabel() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 Q_SIGNALS:
  // The user chose a value from the menu.
  void chosen(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void rebuildMenu();
  void refreshAccessibleName();
  int valueWidth() const;

  LiveTheme& theme_;
  QStringList labels_;
  int selected_ = 0;
  QString unlisted_;
  bool reportsRepeatedChoice_ = false;
  QString title_;
  std::optional<IconGlyph> icon_;
  QMenu* menu_;
};

}  // namespace orlune
