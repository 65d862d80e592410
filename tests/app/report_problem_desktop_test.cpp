// Report a Problem on a real X server: the window is opened from the tray
// menu and driven by keyboard with xdotool, while the app's network gate
// sends to a scripted transport and records in the database's ledger.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/qt_main_executor.h"
#include "app/report_problem_wiring.h"
#include "database/orlune_database.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "diagnostics/crash_log_store.h"
#include "services/fake_http_transport.h"
#include "services/host_resolver.h"
#include "services/persistent_egress_ledger.h"
#include "services/shared_fetches.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"
#include "ui/diagnostics/views/report_callout.h"
#include "ui/diagnostics/views/report_problem_view.h"
#include "ui/diagnostics/views/report_problem_window.h"

namespace orlune {
namespace {

using Phase = ReportProblemModel::Phase;
constexpr const char* kReportDesktopEndpoint = "https://support.example.com/orlune/report";

// Runs until pred holds or the time is up, handling the app's events.
bool reportDesktopWaitFor(const std::function<bool()>& pred, int timeoutMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!pred()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

class ReportProblemDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!desktop.available()) GTEST_SKIP() << desktop.unavailable();
    if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    if (!bus.available()) GTEST_SKIP() << bus.unavailable();
    for (const char* variable : {"DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"}) {
      const char* value = ::getenv(variable);
      savedEnvironment.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("DISPLAY", desktop.display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // A session bus of its own: without one, the desktop's libraries start
    // one for the display on their own and keep its connection past the end.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    app = std::make_unique<QApplication>(argc, argv);

    database = OrluneDatabase::open(folder / "journal.db");
    database->writer().write([](Connection& db) {
      CrashSummary crash;
      crash.signal = 11;
      crash.frames = {{"orlune", 0x1234}};
      updateCrashLog(db, [&](CrashLog& log) { log.record({{1765972800000.0, crash}}); });
    });

    resolver->set("support.example.com", {*parseIpAddress("93.184.216.34")});
    auto ledger = std::make_shared<PersistentEgressLedger>(database->writer());
    NetworkGate::Dependencies deps;
    deps.ledger = ledger;
    deps.transport = transport;
    deps.sharedFetches = std::make_shared<SharedFetches>(
        ledger, [] { return std::chrono::nanoseconds(0); }, [] { return std::chrono::system_clock::now(); });
    deps.registrableDomain = [](std::string_view host) -> std::optional<std::string> {
      return std::string(host);
    };
    deps.resolver = resolver;
    deps.now = [] { return std::chrono::system_clock::now(); };
    ReportProblemWiring::Options options;
    options.supportBaseUrl = "https://support.example.com";
    options.gate = NetworkGate(std::move(deps));
    options.storedTheme = [] { return AppearanceTheme::light; };
    wiring = std::make_unique<ReportProblemWiring>(*database, main, std::move(options));

    // The tray's menu, as the app builds it.
    menu = std::make_unique<QMenu>();
    QAction* report = new QAction(QStringLiteral("Report a Problem…"), menu.get());
    QAction* quit = menu->addAction(QStringLiteral("Quit Orlune"));
    menu->insertAction(quit, report);
    QObject::connect(report, &QAction::triggered, [this] { wiring->open(); });
  }

  void TearDown() override {
    wiring.reset();
    menu.reset();
    app.reset();
    for (const auto& [variable, value] : savedEnvironment) {
      if (value) {
        ::setenv(variable.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(variable.c_str());
      }
    }
  }

  // xdotool against the test's display, while the app keeps handling events.
  bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForStarted(5000)) return false;
    const bool finished =
        reportDesktopWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000);
    return finished && process.exitCode() == 0;
  }

  bool key(const QString& name) {
    return xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), name});
  }
  bool type(const QString& text) {
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), text});
  }

  // Opens the window the way a user does: the tray menu, by keyboard.
  void openFromTrayMenu() {
    menu->popup(QPoint(40, 40));
    ASSERT_TRUE(reportDesktopWaitFor([&] { return menu->isVisible(); }));
    ASSERT_TRUE(key(QStringLiteral("Down")));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(reportDesktopWaitFor([&] { return wiring->window() && wiring->window()->isVisible(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                         QString::number(wiring->window()->winId())}));
    ASSERT_TRUE(reportDesktopWaitFor([&] { return wiring->window()->isActiveWindow(); }));
  }

  QString editorText(const char* name) {
    return wiring->window()->view().findChild<QPlainTextEdit*>(QString::fromLatin1(name))->toPlainText();
  }

  std::optional<Phase::Kind> phaseKind() {
    if (!wiring->model()) return std::nullopt;
    return wiring->model()->phase().kind;
  }

  std::vector<std::string> ledgerRows() {
    return database->writer().read([](Connection& db) {
      return db.fetchAll<std::string>(
          "SELECT purpose, host FROM egress_log ORDER BY id", {},
          [](const Row& row) { return row.text("purpose") + " " + row.text("host"); });
    });
  }

  CrashLog storedCrashes() {
    return database->writer().read([](Connection& db) { return readCrashLog(db); });
  }

  testing::TestDesktop desktop;
  testing::TestBus bus;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment;
  testing::TempDir folder;
  int argc = 1;
  char name[16] = "app_tests";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  QtMainExecutor main;
  std::unique_ptr<OrluneDatabase> database;
  std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
  std::shared_ptr<StaticHostResolver> resolver = std::make_shared<StaticHostResolver>();
  std::unique_ptr<ReportProblemWiring> wiring;
  std::unique_ptr<QMenu> menu;
};

TEST_F(ReportProblemDesktopTest, TypeReviewAndSendAcceptedThenRefusedThenUnreachable) {
  FakeHttpTransport::Reply accepted;
  accepted.status = 202;
  FakeHttpTransport::Reply tooMany;
  tooMany.status = 429;
  transport->then(kReportDesktopEndpoint, accepted);
  transport->then(kReportDesktopEndpoint, tooMany);
  transport->then(kReportDesktopEndpoint, FakeHttpTransport::failure(TransportErrorCode::timedOut));

  // Typed, closed and opened again: the text is still there.
  openFromTrayMenu();
  ASSERT_TRUE(reportDesktopWaitFor([&] { return wiring->model()->offeredCrash().has_value(); }));
  ASSERT_TRUE(type(QStringLiteral("The week view froze")));
  ASSERT_TRUE(key(QStringLiteral("Tab")));
  ASSERT_TRUE(type(QStringLiteral("It to scroll")));
  ASSERT_TRUE(key(QStringLiteral("Tab")));
  ASSERT_TRUE(type(QStringLiteral("me@example.org")));
  ASSERT_TRUE(reportDesktopWaitFor([&] { return wiring->model()->contact() == "me@example.org"; }));
  EXPECT_EQ(wiring->model()->whatHappened(), "The week view froze");
  EXPECT_EQ(wiring->model()->expected(), "It to scroll");
  ASSERT_TRUE(key(QStringLiteral("Escape")));
  ASSERT_TRUE(reportDesktopWaitFor([&] { return !wiring->window()->isVisible(); }));
  openFromTrayMenu();
  EXPECT_EQ(editorText("whatHappened"), QStringLiteral("The week view froze"));
  EXPECT_EQ(editorText("expected"), QStringLiteral("It to scroll"));

  // Review (Return in the contact field) and send: accepted.
  ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab")}));
  ASSERT_TRUE(key(QStringLiteral("Return")));
  ASSERT_TRUE(reportDesktopWaitFor([&] { return phaseKind() == Phase::Kind::reviewing; }));
  const ProblemReport first = *wiring->model()->phase().report;
  EXPECT_EQ(first.whatHappened, "The week view froze");
  EXPECT_TRUE(first.crash.has_value()) << "the offered crash goes along";
  EXPECT_NE(editorText("report").toStdString().find("**Crash**"), std::string::npos);
  ASSERT_TRUE(key(QStringLiteral("Return")));
  ASSERT_TRUE(reportDesktopWaitFor([&] { return phaseKind() == Phase::Kind::sent; }));
  ASSERT_TRUE(reportDesktopWaitFor([&] {
    const CrashLog log = storedCrashes();
    return !log.crashes.empty() && log.crashes.front().offered;
  }));
  ASSERT_TRUE(key(QStringLiteral("Return")));  // Done
  ASSERT_TRUE(reportDesktopWaitFor([&] { return !wiring->window()->isVisible(); }));

  // Opened again after sending: an empty form and no crash to offer.
  openFromTrayMenu();
  EXPECT_EQ(phaseKind(), Phase::Kind::editing);
  EXPECT_TRUE(editorText("whatHappened").isEmpty());
  ASSERT_TRUE(type(QStringLiteral("It quit on launch")));
  ASSERT_TRUE(reportDesktopWaitFor([&] { return wiring->model()->whatHappened() == "It quit on launch"; }));
  EXPECT_FALSE(wiring->model()->offeredCrash().has_value());
  ASSERT_TRUE(key(QStringLiteral("Tab")));
  ASSERT_TRUE(key(QStringLiteral("Tab")));
  ASSERT_TRUE(key(QStringLiteral("Return")));
  ASSERT_TRUE(reportDesktopWaitFor([&] { return phaseKind() == Phase::Kind::reviewing; }));
  const ProblemReport second = *wiring->model()->phase().report;
  EXPECT_FALSE(second.crash.has_value());

  // Refused with 429, then no answer: each failure worded by its cause.
  auto* callout = wiring->window()->view().findChild<ReportCallout*>(QStringLiteral("failure"));
  ASSERT_TRUE(key(QStringLiteral("Return")));
  ASSERT_TRUE(reportDesktopWaitFor([&] { return phaseKind() == Phase::Kind::failed; }));
  EXPECT_EQ(wiring->model()->phase().failure, ProblemReportFailure::refused(429));
  EXPECT_EQ(callout->text(),
            QStringLiteral("A lot of reports came from this network just now. Wait a minute and try again."));
  EXPECT_TRUE(reportDesktopWaitFor([&] { return callout->hasFocus(); })) << "the failure is read out";
  ASSERT_TRUE(key(QStringLiteral("Return")));  // Try Again
  ASSERT_TRUE(reportDesktopWaitFor([&] {
    return phaseKind() == Phase::Kind::failed &&
           wiring->model()->phase().failure == ProblemReportFailure::unreachable();
  }));
  EXPECT_EQ(*wiring->model()->phase().report, second) << "Try Again sends the same report";
  EXPECT_EQ(callout->text(),
            QStringLiteral("Orlune couldn't reach the report service. Check your connection and try again."));

  // Edit keeps the words; closed and opened again they are still there.
  ASSERT_TRUE(key(QStringLiteral("Escape")));
  ASSERT_TRUE(reportDesktopWaitFor([&] { return phaseKind() == Phase::Kind::editing; }));
  ASSERT_TRUE(key(QStringLiteral("Escape")));
  ASSERT_TRUE(reportDesktopWaitFor([&] { return !wiring->window()->isVisible(); }));
  openFromTrayMenu();
  EXPECT_EQ(editorText("whatHappened"), QStringLiteral("It quit on launch"));

  // Every request went through the gate and is in the ledger.
  ASSERT_EQ(transport->requestCount(kReportDesktopEndpoint), 3);
  EXPECT_EQ(ledgerRows(),
            (std::vector<std::string>{"support support.example.com", "support support.example.com",
                                      "support support.example.com"}));
}

}  // namespace
}  // namespace orlune
