#pragma once

#include <optional>
#include <string>

namespace orlune {

// What asking for the session's accessibility registry found.
enum class AccessibilityRegistryStart {
  started,         // the accessibility bus started it now
  alreadyRunning,  // it ran already
  switchedOff,     // accessibility is off: nothing asked for it
  unreachable,     // no session bus, no accessibility bus, or no registry to start
};

// Has the accessibility bus start its registry (at-spi2-registryd) when
// accessibility is switched on (org.a11y.Status: IsEnabled or
// ScreenReaderEnabled), as Qt's own bridge does before it registers the
// application with it. Qt waits for that registration on the main thread;
// the registry started ahead of it, the wait is one short call instead of
// a program's start. Blocks until the bus has answered (a few seconds at
// most): call it off the main thread. No address: the user's session bus.
AccessibilityRegistryStart startAccessibilityRegistry(
    const std::optional<std::string>& sessionBusAddress = {});

}  // namespace orlune
