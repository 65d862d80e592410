#pragma once

#include <Qt>

namespace orlune {

// Focus that came from the keyboard (or was handed on by a card after a
// keyboard action): only then do the summary's views draw their focus
// ring; a click's focus does not.
inline bool summaryFocusFromKeyboard(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
}

}  // namespace orlune
