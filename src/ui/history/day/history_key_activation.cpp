#include "ui/history/day/history_key_activation.h"

namespace orlune {

HistoryKeyActivation historyKeyActivation(HistoryKey key, HistoryKeyPhase phase,
                                          HistoryKeyModifiers modifiers) {
  if (key == HistoryKey::other) return HistoryKeyActivation::ignored;
  if (modifiers.shift || modifiers.control || modifiers.alt || modifiers.meta)
    return HistoryKeyActivation::ignored;
  if (key == HistoryKey::space) return HistoryKeyActivation::consumed;
  return phase == HistoryKeyPhase::down ? HistoryKeyActivation::activate : HistoryKeyActivation::consumed;
}

}  // namespace orlune
