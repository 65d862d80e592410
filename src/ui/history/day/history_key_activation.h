#pragma once

namespace orlune {

// What a key press on one of the day page's own buttons does.
enum class HistoryKeyActivation {
  ignored,   // passed on to whoever handles it next
  consumed,  // swallowed without action
  activate,  // runs the button's action and is swallowed
};

enum class HistoryKey { space, returnKey, other };
enum class HistoryKeyPhase { down, repeat, up };

// The modifier keys held during a press.
struct HistoryKeyModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool meta = false;
  bool capsLock = false;
  bool operator==(const HistoryKeyModifiers&) const = default;
};

// Space and Return on the day page's buttons: a press with any modifier but
// Caps Lock passes on; Space is swallowed without action; Return acts on key
// down and is swallowed on repeat and key up; any other key passes on.
HistoryKeyActivation historyKeyActivation(HistoryKey key, HistoryKeyPhase phase,
                                          HistoryKeyModifiers modifiers);

}  // namespace orlune
