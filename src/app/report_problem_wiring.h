#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "base/localization.h"
#include "diagnostics/app_build_identity.h"
#include "diagnostics/report_facts.h"
#include "diagnostics/report_problem_model.h"
#include "services/network_gate.h"
#include "settings/appearance.h"

namespace orlune {

class LiveTheme;
class MainExecutor;
class OrluneDatabase;
class PortalDesktopAppearance;
class QtTheme;
class ReportProblemWindow;
class SerialExecutor;

// Report a Problem as the app runs it: the run's one report model and its
// window, made at the first opening and kept until the app quits, with the
// model's services wired to the real ones. The report's facts and the
// stored crash log are read, and crashes marked offered, on a queue of
// their own off the UI thread (the database's part on a read connection
// beside the writer); reports go to the support server through the network
// gate on another, each answer handed back on the main thread. Built and
// used on the main thread.
class ReportProblemWiring {
 public:
  struct Options {
    // The support server's base URL; none, or one that is not https: the
    // window says this build sends no reports and offers to copy or save
    // them, and nothing leaves the machine.
    std::string supportBaseUrl;
    std::optional<NetworkGate> gate;
    // The permission and recording states at review; absent: not known.
    std::function<ReportLiveState()> liveState;
    // The machine's facts; absent: read from the running system.
    std::function<ReportHostFacts()> hostFacts;
    AppBuildIdentity identity = appBuildIdentity();
    Localizer localizer;
    // The theme the window is drawn in; absent: one of the wiring's own,
    // following the desktop's appearance and the stored theme.
    LiveTheme* theme = nullptr;
    std::function<AppearanceTheme()> storedTheme;
  };

  // The build's support URL and the app's gate to it.
  static Options applicationOptions(DatabaseQueue& database);
  // Whether this build names a report service, so reports are sent; when
  // not, the menu items and the crash offer say the report is copied or
  // saved, as the window does.
  static bool applicationSendsReports();

  ReportProblemWiring(OrluneDatabase& database, MainExecutor& main, Options options);
  ~ReportProblemWiring();
  ReportProblemWiring(const ReportProblemWiring&) = delete;
  ReportProblemWiring& operator=(const ReportProblemWiring&) = delete;

  // Brings the report window to the front: made at the first call, then
  // prepared (a sent form becomes an empty one; while editing, the newest
  // crash not yet offered is offered) and shown. While editing, the
  // database's facts are read once in the background, so their pages are
  // at hand when Review reads them again.
  void open();

  // Nothing before the first open.
  ReportProblemModel* model() { return model_.get(); }
  ReportProblemWindow* window() { return window_.get(); }

 private:
  void gatherFacts(std::function<void(ReportDiagnostics)> reply);
  void sendReport(const ProblemReport& report,
                  std::function<void(std::optional<ProblemReportFailure>)> reply);
  void crashToOffer(std::function<void(std::optional<CrashLogEntry>)> reply);
  void markCrashesOffered();
  LiveTheme& theme();

  OrluneDatabase& database_;
  MainExecutor& main_;
  Options options_;
  std::stop_source stopping_;
  std::unique_ptr<ProblemReportSender> sender_;
  std::unique_ptr<QtTheme> ownQtTheme_;
  std::unique_ptr<LiveTheme> ownTheme_;
  std::unique_ptr<PortalDesktopAppearance> desktop_;
  std::unique_ptr<ReportProblemModel> model_;
  std::unique_ptr<ReportProblemWindow> window_;
  // Last: stopped first, so no task outlives what it uses.
  std::unique_ptr<SerialExecutor> sending_;
  std::unique_ptr<SerialExecutor> reading_;
};

}  // namespace orlune
