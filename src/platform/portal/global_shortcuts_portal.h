#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace orlune {

// One shortcut the app asks the desktop to deliver from anywhere.
struct GlobalShortcutRequest {
  std::string id;                // the app's own name for it: "open-history"
  std::string description;       // what the desktop shows beside it
  std::string preferredTrigger;  // the keys hoped for, as "CTRL+SHIFT+h"
  bool operator==(const GlobalShortcutRequest&) const = default;
};

// One shortcut as the desktop took it: the keys it listens to, as its own
// text ("Ctrl+Shift+H"); empty when it took the shortcut without keys (the
// keys are another program's).
struct BoundGlobalShortcut {
  std::string id;
  std::string trigger;
  bool operator==(const BoundGlobalShortcut&) const = default;
};

enum class GlobalShortcutsError : std::uint8_t {
  unavailable,  // no portal, or one without global shortcuts
  refused,      // the desktop, or its user, said no
  failed,       // no answer in time, or one that makes no sense
};

using GlobalShortcutsBinding = std::variant<std::vector<BoundGlobalShortcut>, GlobalShortcutsError>;

// Whether the shortcuts may be given to the desktop, or only the ones it
// already holds for the app followed: giving them makes some desktops ask
// their user, and KDE's asks again at every start.
enum class GlobalShortcutsAsk : std::uint8_t {
  bind,        // give them, unless the desktop lists them with keys already
  heldAlready  // only what the desktop holds from an earlier start
};

// The desktop's global shortcuts (the portal's, on Wayland): shortcuts
// registered once for the session, delivered whatever window has the
// focus. Main thread only; the callbacks run on it, never from inside
// `bind`.
class GlobalShortcutsPortal {
 public:
  virtual ~GlobalShortcutsPortal() = default;
  // Asks for the shortcuts once: `bound` runs with what the desktop took
  // or why it took nothing, and again with the whole list each time the
  // desktop changes their keys (its user confirmed or changed them); from
  // then on `activated` runs with a shortcut's id on each press. With
  // `heldAlready` the desktop is not given them: `bound` runs with what it
  // lists (keys it holds may still deliver presses when it lists none).
  virtual void bind(std::vector<GlobalShortcutRequest> shortcuts, GlobalShortcutsAsk ask,
                    std::function<void(const GlobalShortcutsBinding&)> bound,
                    std::function<void(const std::string& id)> activated) = 0;
};

}  // namespace orlune
