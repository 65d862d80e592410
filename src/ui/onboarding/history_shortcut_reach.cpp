#include "ui/onboarding/history_shortcut_reach.h"

namespace orlune {

HistoryShortcutReach historyShortcutReach(bool waylandSession, bool keysGrabbed, bool boundThroughPortal) {
  if (boundThroughPortal) return HistoryShortcutReach::wholeDesktop;
  return !waylandSession && keysGrabbed ? HistoryShortcutReach::wholeDesktop
                                        : HistoryShortcutReach::orluneWindows;
}

}  // namespace orlune
