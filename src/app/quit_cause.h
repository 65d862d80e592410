#pragma once

#include <string_view>

namespace orlune {

// What asked the application to end; each is logged in one line when the
// quit request is made, so that a run's end always says why.
enum class QuitCause {
  trayMenu,              // the tray menu's Quit item
  mainMenu,              // the main menu's Quit item
  shortcut,              // the Quit item's keyboard shortcut
  terminateSignal,       // SIGTERM
  interruptSignal,       // SIGINT
  hangUpSignal,          // SIGHUP (the terminal or the session went away)
  sessionManager,        // the session manager ended the session (XSMP)
  systemShutdown,        // the login manager announced a shutdown
  onboardingClosed,      // the onboarding window closed before recording was on
  displayLost,           // the connection to the display broke
  applicationQuitEvent,  // the toolkit's own quit event, from no known source
  journalRestart,        // the user's choice for a journal that left its path: the app starts again
};

// The cause as the log line says it ("the tray menu's Quit item").
std::string_view quitCauseText(QuitCause cause);

}  // namespace orlune
