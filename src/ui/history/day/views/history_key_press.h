#pragma once

#include <QKeyEvent>

#include "ui/history/day/history_key_activation.h"

namespace orlune {

// What the day page's key rule makes of a Qt key event, for the page's own
// buttons: Space and Return go through it, any other key passes on.
HistoryKeyActivation historyKeyActivationOf(const QKeyEvent& event);

// Whether focus arrived from the keyboard: only then do the page's buttons
// draw their focus ring.
inline bool historyFocusFromKeyboard(const QFocusEvent& event) {
  return event.reason() == Qt::TabFocusReason || event.reason() == Qt::BacktabFocusReason ||
         event.reason() == Qt::ShortcutFocusReason;
}

}  // namespace orlune
