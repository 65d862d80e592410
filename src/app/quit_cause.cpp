#include "app/quit_cause.h"

namespace orlune {

std::string_view quitCauseText(QuitCause cause) {
  switch (cause) {
    case QuitCause::trayMenu:
      return "the tray menu's Quit item";
    case QuitCause::mainMenu:
      return "the main menu's Quit item";
    case QuitCause::shortcut:
      return "the Quit shortcut";
    case QuitCause::terminateSignal:
      return "SIGTERM";
    case QuitCause::interruptSignal:
      return "SIGINT";
    case QuitCause::hangUpSignal:
      return "SIGHUP";
    case QuitCause::sessionManager:
      return "the session manager ended the session";
    case QuitCause::systemShutdown:
      return "the system is shutting down";
    case QuitCause::onboardingClosed:
      return "the onboarding window was closed before recording was on";
    case QuitCause::displayLost:
      return "the connection to the display broke";
    case QuitCause::applicationQuitEvent:
      return "the toolkit's quit event";
    case QuitCause::journalRestart:
      return "a restart the user chose for the journal";
  }
  return "an unknown cause";
}

}  // namespace orlune
