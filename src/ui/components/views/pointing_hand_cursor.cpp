#include "ui/components/views/pointing_hand_cursor.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace orlune {

PointingHandCursor* PointingHandCursor::install(QWidget* control) { return new PointingHandCursor(control); }

PointingHandCursor::PointingHandCursor(QWidget* control) : QObject(control), control_(control) {
  control_->installEventFilter(this);
  apply();
}

void PointingHandCursor::apply() {
  if (control_->isEnabled()) {
    control_->setCursor(Qt::PointingHandCursor);
  } else {
    control_->unsetCursor();
  }
}

bool PointingHandCursor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == control_ && event->type() == QEvent::EnabledChange) apply();
  return QObject::eventFilter(watched, event);
}

void makePlainPointing(QAbstractButton* button) {
  if (auto* push = qobject_cast<QPushButton*>(button)) push->setFlat(true);
  if (auto* tool = qobject_cast<QToolButton*>(button)) tool->setAutoRaise(true);
  PointingHandCursor::install(button);
}

void applyHighlightTint(QWidget* root, const QColor& ink) {
  QPalette palette = root->palette();
  for (const auto role : {QPalette::Highlight, QPalette::Link, QPalette::LinkVisited}) {
    palette.setColor(QPalette::Active, role, ink);
    palette.setColor(QPalette::Inactive, role, ink);
  }
  root->setPalette(palette);
}

}  // namespace orlune
