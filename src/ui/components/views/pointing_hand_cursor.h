#pragma once

#include <QObject>

class QAbstractButton;
class QWidget;

namespace orlune {

// Shows the pointing hand over a control while it is enabled: the cursor
// is set when the control is enabled and taken away the moment it is
// disabled, also while the pointer rests on it. Owned by the control.
class PointingHandCursor : public QObject {
  Q_OBJECT

 public:
  static PointingHandCursor* install(QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit PointingHandCursor(QWidget* control);
  void apply();

  QWidget* control_;
};

// A plain, unstyled button with the pointing hand: flat push buttons and
// auto-raised tool buttons, keeping their label and action.
void makePlainPointing(QAbstractButton* button);

// Tints the controls, links and selections below `root` with the ink of the
// highlight colour.
void applyHighlightTint(QWidget* root, const QColor& ink);

}  // namespace orlune
