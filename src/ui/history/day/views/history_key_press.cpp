#include "ui/history/day/views/history_key_press.h"

namespace orlune {

HistoryKeyActivation historyKeyActivationOf(const QKeyEvent& event) {
  HistoryKey key = HistoryKey::other;
  if (event.key() == Qt::Key_Space) {
    key = HistoryKey::space;
  } else if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
    key = HistoryKey::returnKey;
  }
  HistoryKeyPhase phase = HistoryKeyPhase::down;
  if (event.type() == QEvent::KeyRelease) {
    phase = HistoryKeyPhase::up;
  } else if (event.isAutoRepeat()) {
    phase = HistoryKeyPhase::repeat;
  }
  const Qt::KeyboardModifiers held = event.modifiers();
  HistoryKeyModifiers modifiers;
  modifiers.shift = held.testFlag(Qt::ShiftModifier);
  modifiers.control = held.testFlag(Qt::ControlModifier);
  modifiers.alt = held.testFlag(Qt::AltModifier);
  modifiers.meta = held.testFlag(Qt::MetaModifier);
  // The keypad flag marks where Enter came from, not a held key; Caps Lock
  // is no Qt modifier at all.
  return historyKeyActivation(key, phase, modifiers);
}

}  // namespace orlune
