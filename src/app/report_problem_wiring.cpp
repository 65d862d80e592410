#include "app/report_problem_wiring.h"

#include "app/application_network_gate.h"
#include "app/build_endpoints.h"
#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/orlune_database.h"
#include "database/sql/read_connection_pool.h"
#include "diagnostics/crash_log_store.h"
#include "diagnostics/problem_report_sender.h"
#include "ui/diagnostics/views/report_problem_window.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/portal_desktop_appearance.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {

namespace {

// Reads on a read connection beside the writer, so a long write never
// holds them up; on the writer's queue when none can be opened.
template <class F>
auto reportWiringRead(OrluneDatabase& database, F&& fn) {
  ReadConnectionPool* readers = nullptr;
  try {
    readers = &database.readers();
  } catch (...) {
    readers = nullptr;
  }
  return readers ? fn(*readers) : fn(database.writer());
}

ReportDatabaseFacts reportWiringDatabaseFacts(OrluneDatabase& database) {
  return reportWiringRead(database, [](auto& queue) { return readReportDatabaseFacts(queue); });
}

std::optional<CrashLogEntry> reportWiringCrashToOffer(OrluneDatabase& database) {
  try {
    return reportWiringRead(database, [](auto& queue) {
      return queue.read([](Connection& db) { return readCrashLog(db); }).firstUnoffered();
    });
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

ReportProblemWiring::Options ReportProblemWiring::applicationOptions(DatabaseQueue& database) {
  Options options;
  options.supportBaseUrl = std::string(supportBaseUrl());
  if (ProblemReportSender::endpointFor(options.supportBaseUrl))
    options.gate = makeApplicationNetworkGate(database);
  return options;
}

bool ReportProblemWiring::applicationSendsReports() {
  return ProblemReportSender::endpointFor(supportBaseUrl()).has_value();
}

ReportProblemWiring::ReportProblemWiring(OrluneDatabase& database, MainExecutor& main, Options options)
    : database_(database),
      main_(main),
      options_(std::move(options)),
      sending_(
          std::make_unique<SerialExecutor>("report-sending", SerialExecutor::ShutdownPolicy::DropPending)),
      reading_(
          std::make_unique<SerialExecutor>("report-facts", SerialExecutor::ShutdownPolicy::DropPending)) {
  const auto endpoint = ProblemReportSender::endpointFor(options_.supportBaseUrl);
  if (endpoint && options_.gate) {
    sender_ = std::make_unique<ProblemReportSender>(*options_.gate, *endpoint, stopping_.get_token());
  }
  if (!options_.hostFacts) options_.hostFacts = [] { return readReportHostFacts(); };
}

ReportProblemWiring::~ReportProblemWiring() {
  // A report in flight is given up; the window and model go after the queues.
  stopping_.request_stop();
  sending_->shutdown();
  reading_->shutdown();
  window_.reset();
  model_.reset();
}

LiveTheme& ReportProblemWiring::theme() {
  if (options_.theme) return *options_.theme;
  if (!ownTheme_) {
    ownQtTheme_ = std::make_unique<QtTheme>();
    ownTheme_ = std::make_unique<LiveTheme>(*ownQtTheme_);
    desktop_ = std::make_unique<PortalDesktopAppearance>();
    ownTheme_->follow(*desktop_);
  }
  if (options_.storedTheme) ownTheme_->setStoredTheme(options_.storedTheme());
  return *ownTheme_;
}

void ReportProblemWiring::open() {
  LiveTheme& liveTheme = theme();
  if (!model_) {
    ReportProblemModel::Services services;
    services.gatherFacts = [this](auto reply) { gatherFacts(std::move(reply)); };
    // Without a report service nothing is sent: the window offers to copy
    // or save the report instead of a send that cannot succeed.
    if (sender_) {
      services.sendReport = [this](ProblemReport report, auto reply) {
        sendReport(report, std::move(reply));
      };
    }
    services.crashToOffer = [this](auto reply) { crashToOffer(std::move(reply)); };
    services.markCrashesOffered = [this] { markCrashesOffered(); };
    model_ = std::make_unique<ReportProblemModel>(std::move(services));
    window_ = std::make_unique<ReportProblemWindow>(*model_, liveTheme, options_.localizer);
  }
  model_->prepareToShow();
  window_->reveal();
  // The review that may follow reads the counted tables afresh; reading
  // them once now, while the user types, brings their pages in, so Review
  // does not wait for the disk.
  if (model_->phase().kind == ReportProblemModel::Phase::Kind::editing) {
    reading_->post([this] { reportWiringDatabaseFacts(database_); });
  }
}

void ReportProblemWiring::gatherFacts(std::function<void(ReportDiagnostics)> reply) {
  // The live states belong to the main thread: read them now.
  const ReportLiveState live = options_.liveState ? options_.liveState() : ReportLiveState{};
  reading_->post([this, live, reply = std::move(reply)]() mutable {
    ReportDiagnostics facts = makeReportDiagnostics(reportWiringDatabaseFacts(database_), live,
                                                    options_.hostFacts(), options_.identity);
    main_.post([reply = std::move(reply), facts = std::move(facts)]() mutable { reply(std::move(facts)); });
  });
}

void ReportProblemWiring::sendReport(const ProblemReport& report,
                                     std::function<void(std::optional<ProblemReportFailure>)> reply) {
  sending_->post([this, report, reply = std::move(reply)]() mutable {
    const std::optional<ProblemReportFailure> outcome =
        sender_ ? sender_->send(report) : std::optional(ProblemReportFailure::unreachable());
    main_.post([reply = std::move(reply), outcome] { reply(outcome); });
  });
}

void ReportProblemWiring::crashToOffer(std::function<void(std::optional<CrashLogEntry>)> reply) {
  reading_->post([this, reply = std::move(reply)]() mutable {
    std::optional<CrashLogEntry> crash = reportWiringCrashToOffer(database_);
    main_.post([reply = std::move(reply), crash = std::move(crash)]() mutable { reply(std::move(crash)); });
  });
}

void ReportProblemWiring::markCrashesOffered() {
  reading_->post([this] {
    try {
      database_.writer().write([](Connection& db) { markStoredCrashesOffered(db); });
    } catch (...) {
      // Dropped: the crashes are offered again next time.
    }
  });
}

}  // namespace orlune
