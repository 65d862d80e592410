#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/app_delegate.h"
#include "app/app_factories.h"
#include "app/command_line.h"
#include "app/crash_wiring.h"
#include "app/database_opening.h"
#include "app/display_connection_loss.h"
#include "app/graphical_session.h"
#include "app/launch_opener.h"
#include "app/launch_opening.h"
#include "app/main_loop_probe.h"
#include "app/ui_platform_choice.h"
#include "app/x11_window_activation.h"
#include "base/application_id.h"
#include "base/heap_trim.h"
#include "base/journald_log_backend.h"
#include "base/logger.h"
#include "base/user_folders.h"
#include "database/orlune_database.h"
#include "platform/accessibility_registry_start.h"
#include "platform/crash_handler.h"
#include "platform/logind_shutdown_watch.h"
#include "platform/session_bus_presence.h"
#include "platform/single_instance.h"
#include "ui/components/views/screen_reader_change_filter.h"

namespace {

// SIGTERM, SIGINT and SIGHUP (a logout among them) make the quit request
// the Quit item makes, from the main loop, each logged by name.
int quitSignalPipe[2] = {-1, -1};

void onQuitSignal(int signal) {
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(quitSignalPipe[1], &byte, 1);
}

orlune::QuitCause quitCauseOfSignal(int signal) {
  switch (signal) {
    case SIGINT:
      return orlune::QuitCause::interruptSignal;
    case SIGHUP:
      return orlune::QuitCause::hangUpSignal;
    default:
      return orlune::QuitCause::terminateSignal;
  }
}

// From now on the signals wait in the pipe for the main loop: one that
// comes while the launch is under way (the database's open among it)
// becomes the quit request once the loop runs, instead of ending the process
// where it is.
void takeQuitSignals() {
  if (quitSignalPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quitSignalPipe) != 0) return;
  struct sigaction action = {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

void requestQuitOnSignals(QApplication& app, orlune::AppDelegate& delegate) {
  takeQuitSignals();
  if (quitSignalPipe[0] < 0) return;
  auto* notifier = new QSocketNotifier(quitSignalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [&delegate] {
    char byte = 0;
    if (::read(quitSignalPipe[0], &byte, 1) == 1) delegate.requestQuit(quitCauseOfSignal(byte));
  });
}

// The session manager ends the session with a quit event to the
// application (after asking it to save, when the session ends with a
// logout): it becomes the same quit request. The event loop itself ends
// only through the delegate.
class SessionQuitFilter final : public QObject {
 public:
  explicit SessionQuitFilter(orlune::AppDelegate& delegate) : delegate_(delegate) {
    // Qt asks for the data to be committed only when the session manager
    // saves the session to end it.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, this,
                     [this](QSessionManager&) { sessionEnding_ = true; });
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
      delegate_.requestQuit(sessionEnding_ ? orlune::QuitCause::sessionManager
                                           : orlune::QuitCause::applicationQuitEvent);
      event->ignore();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  orlune::AppDelegate& delegate_;
  bool sessionEnding_ = false;
};

// Teardown after the event loop never holds the process: a service whose
// thread hung is left behind once this much time has passed.
void leaveAfterTeardownLimit(int status) {
  std::thread([status] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::fprintf(stderr, "Orlune: ending without waiting for the remaining background work\n");
    std::_Exit(status);
  }).detach();
}

}  // namespace

namespace {

// What was told before the connection to the display was tried, and this
// run's crash handler meanwhile.
QtMessageHandler messagesBeforeConnecting = nullptr;
std::unique_ptr<orlune::CrashHandler>* crashHandlerWhileConnecting = nullptr;

// Qt ends the process with a fatal message when its platform cannot connect
// to the display (it went between the check that one is there and Qt's own
// connection): the start ends as one without a display does, with status 1
// and no crash record.
void onMessageWhileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n%s\n", message.toLocal8Bit().constData(), orlune::kNoGraphicalSessionMessage);
    std::fflush(stderr);
    // The handler's record goes with it: the next launch finds no crash.
    if (crashHandlerWhileConnecting) crashHandlerWhileConnecting->reset();
    std::_Exit(1);
  }
  if (messagesBeforeConnecting) {
    messagesBeforeConnecting(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  }
}

// The application's run; `relaunch` says whether it asked to start again.
int runApplication(int argc, char** argv, bool& relaunch) {
  // What the command line asks for, and whether there is a display to start
  // on, are settled before anything starts: a start that never ran leaves no
  // crash record.
  const orlune::CommandLine commandLine =
      orlune::parseCommandLine(std::vector<std::string_view>(argv + std::min(argc, 1), argv + argc));
  switch (commandLine.action) {
    case orlune::CommandLine::Action::showHelp:
      std::fputs(orlune::commandLineUsage().c_str(), stdout);
      return 0;
    case orlune::CommandLine::Action::showVersion:
      std::fputs(orlune::commandLineVersion().c_str(), stdout);
      return 0;
    case orlune::CommandLine::Action::usageError:
      std::fprintf(stderr, "orlune: unrecognised argument '%s'\n\n%s", commandLine.rejected.c_str(),
                   orlune::commandLineUsage().c_str());
      return 2;
    case orlune::CommandLine::Action::run:
      break;
  }
  if (!orlune::graphicalSessionReachable()) {
    std::fprintf(stderr, "%s\n", orlune::kNoGraphicalSessionMessage);
    return 1;
  }
  // A write to a pipe or socket whose reader is gone fails with EPIPE
  // instead of ending the process: when the session's display goes, so may
  // the reader of the app's output (the session's log) and the peers of its
  // connections, and the app still has its records to close and its quit
  // to say. Programs it starts get the default back.
  ::signal(SIGPIPE, SIG_IGN);
  // Two malloc arenas for every thread: the services' threads otherwise
  // keep what their passes freed resident, each in an arena of its own.
  orlune::limitHeapArenas(2);
  // Blocks of 256 KiB and more (the large reads' buffers) are mapped apart
  // and go back to the system as they are freed.
  orlune::mapLargeAllocations(256 * 1024);
  // This run's crashes are recorded from the first moment on, for the next launch.
  std::unique_ptr<orlune::CrashHandler> crashHandler = orlune::installApplicationCrashHandler();

  // One process per data folder: a second launch asks the running one to
  // come forward (once the toolkit is up) and ends.
  const orlune::UserFolders folders = orlune::UserFolders::fromEnvironment();
  std::unique_ptr<orlune::InstanceLock> instance;
  bool heldElsewhere = false;
  try {
    auto outcome = orlune::InstanceLock::Outcome::unavailable;
    instance = orlune::InstanceLock::acquire(orlune::OrluneDatabase::directoryURL(folders), outcome);
    heldElsewhere = outcome == orlune::InstanceLock::Outcome::heldElsewhere;
  } catch (const orlune::DatabaseLocationFailure&) {
    // No data folder: the launch reports it.
  }
  // The folder is this process's: the database's check and open start now,
  // beside the toolkit's connection to the display and everything up to the
  // main loop. The locale the toolkit takes from the environment as it
  // starts is taken first, before another thread could read it.
  orlune::StartedOpening opening;
  if (!heldElsewhere && !orlune::launchedAsTestHost()) {
    takeQuitSignals();
    std::setlocale(LC_ALL, "");
    opening = orlune::startLaunchOpening(folders);
  }

  orlune::chooseUiPlatform();
  // Qt's X11 platform takes the launcher's startup id out of the
  // environment as it starts: a second start passes it on.
  const orlune::LaunchIdentifiers launch = orlune::launchIdentifiersFromEnvironment();
  crashHandlerWhileConnecting = &crashHandler;
  messagesBeforeConnecting = qInstallMessageHandler(onMessageWhileConnecting);
  QApplication app(argc, argv);
  qInstallMessageHandler(messagesBeforeConnecting);
  crashHandlerWhileConnecting = nullptr;
  QApplication::setApplicationName("Orlune");
  const QString applicationId =
      QString::fromUtf8(orlune::kApplicationId.data(), static_cast<int>(orlune::kApplicationId.size()));
  QApplication::setDesktopFileName(applicationId);
  // The installed icon theme's, else the copy built into the program.
  QApplication::setWindowIcon(
      QIcon::fromTheme(applicationId, QIcon(QStringLiteral(":/orlune/app/app.orlune.Orlune.svg"))));
  // A tray application: closing the last window does not quit, and neither
  // does the end of Qt's own background work (a QEventLoopLocker let go of
  // while no window is shown would otherwise post a quit event).
  QApplication::setQuitOnLastWindowClosed(false);
  QCoreApplication::setQuitLockEnabled(false);
  // Screen readers hear the names and descriptions that change, not every
  // page build and reload.
  orlune::installScreenReaderChangeFilter();
  // Asked for by the environment only: how long the main loop's turns take.
  const auto mainLoopProbe = orlune::MainLoopProbe::startIfAsked();
  const orlune::Logger logger(std::make_shared<orlune::JournaldLogBackend>());

  if (heldElsewhere) {
    // A start from a terminal brings no startup id: one made with the X
    // server's time now lets the window manager give the window focus.
    orlune::LaunchIdentifiers request = launch;
    if (request.startupId.empty() && request.activationToken.empty() &&
        QGuiApplication::platformName() == QLatin1String("xcb")) {
      request.startupId = orlune::x11StartupIdNow();
    }
    if (!orlune::requestApplicationActivation(std::string(orlune::kApplicationId), request)) {
      // Held by a process this session's bus does not reach: another
      // login's, or one that hangs.
      std::fprintf(stderr,
                   "Orlune is already running with this data folder in another session, or it is not "
                   "responding. Quit it there, then start Orlune again.\n");
      return 1;
    }
    return 0;
  }

  // Qt's accessibility bridge registers the app with the session's
  // accessibility registry in one of the first turns of the main loop and
  // waits there for the answer; when the registry does not run yet, the
  // bus starts it first. Started now, off the main thread, it is up by then.
  std::jthread accessibilityRegistry([] { orlune::startAccessibilityRegistry(); });

  orlune::AppDelegate delegate(folders, logger);
  if (opening.opener) delegate.adoptOpening(std::move(opening));
  delegate.makeUpdater = orlune::makeDefaultUpdater;
  delegate.makeUsageSender = orlune::makeDefaultUsageSender;
  if (mainLoopProbe) {
    delegate.onDatabaseOpened = [&delegate, probe = mainLoopProbe.get()] {
      if (orlune::OrluneDatabase* database = delegate.database()) probe->watchDatabase(*database);
    };
  }

  // A second launch (or the desktop) activates this one.
  auto activation = orlune::ApplicationActivationService::start(
      {std::string(orlune::kApplicationId), std::nullopt, [&delegate](const std::string& startupID) {
         QMetaObject::invokeMethod(
             &delegate, [&delegate, startupID] { delegate.activateFromAnotherStart(startupID); },
             Qt::QueuedConnection);
       }});

  // The session bus going away and coming back is said in the log; the
  // parts that need it come back by themselves.
  auto sessionBus = orlune::SessionBusPresence::start(
      {std::nullopt, std::chrono::milliseconds(1000), [&delegate](bool present) {
         QMetaObject::invokeMethod(
             &delegate, [&delegate, present] { delegate.sessionBusPresenceChanged(present); },
             Qt::QueuedConnection);
       }});

  // Every way of ending makes the one quit request.
  requestQuitOnSignals(app, delegate);
  SessionQuitFilter sessionQuit(delegate);
  app.installEventFilter(&sessionQuit);
  auto shutdown = orlune::LogindShutdownWatch::start(
      {std::nullopt, [&delegate] {
         QMetaObject::invokeMethod(
             &delegate, [&delegate] { delegate.requestQuit(orlune::QuitCause::systemShutdown); },
             Qt::QueuedConnection);
       }});
  // Losing the display is the end of the session: the toolkit ends the
  // process the moment it notices, so the quit's stops run right there
  // ("quit" stored, the open block closed) and the process ends as an
  // orderly quit does, leaving no crash record.
  orlune::DisplayConnectionLoss::watch([&delegate, &crashHandler] {
    const bool stopped = delegate.endWithoutDisplay();
    if (!stopped) std::fprintf(stderr, "Orlune: a stop did not end in time; ending now\n");
    crashHandler.reset();
    std::fflush(nullptr);
    std::_Exit(0);
  });
  QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate,
                   [&delegate](Qt::ApplicationState state) {
                     if (state == Qt::ApplicationActive) delegate.applicationDidBecomeActive();
                   });

  QTimer::singleShot(0, &delegate, [&delegate] { delegate.finishLaunching(); });
  const int status = QApplication::exec();
  if (delegate.quitWasCut()) {
    // A stop hung: "quit" is stored and every write committed; the rest is
    // left to the end of the process.
    std::fprintf(stderr, "Orlune: a stop did not end in time; ending now\n");
    std::fflush(nullptr);
    std::_Exit(status);
  }
  leaveAfterTeardownLimit(status);
  app.removeEventFilter(&sessionQuit);
  sessionBus.reset();
  activation.reset();
  shutdown.reset();
  relaunch = delegate.relaunchRequested();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments as given, before the toolkit takes its own out of them.
  std::vector<std::string> given(argv, argv + argc);
  bool relaunch = false;
  const int status = runApplication(argc, argv, relaunch);
  if (relaunch) {
    // The same program in this process, once everything of this run has
    // closed (the journal, the instance lock): it opens the journal now at
    // its path.
    std::vector<char*> arguments;
    for (auto& argument : given) arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    std::fflush(nullptr);
    ::execv("/proc/self/exe", arguments.data());
    std::fprintf(stderr, "Orlune: could not start again: %s\n", std::strerror(errno));
  }
  return status;
}
