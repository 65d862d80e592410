#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "diagnostics/crash_reporting.h"
#include "services/network_gate.h"

namespace orlune {

class CrashCollector;
class CrashHandler;
class CrashSender;
class DatabaseQueue;
class SerialExecutor;

// Installs the fatal-signal handler into the application's folder, where
// the next launch looks for its record; nullptr when the folder is unknown
// or the handler cannot be installed (the app then runs without it). Meant
// as the first thing of main().
std::unique_ptr<CrashHandler> installApplicationCrashHandler();

// Crash summaries once the database is open: the records earlier runs left
// are collected into summaries, kept in the stored crash log and, while the
// user shares usage data and the build names a support server, sent one by
// one. Everything runs on a queue of its own, never on the UI thread; a
// sending pass runs at launch and after each delivery.
class CrashWiring {
 public:
  struct Options {
    std::filesystem::path recordFolder;
    // The support server's base URL; none, or one that is not https: nothing
    // is sent and the log stays.
    std::string supportBaseUrl;
    std::optional<NetworkGate> gate;
  };

  // The application's folder, the build's support URL and its gate.
  static Options applicationOptions(DatabaseQueue& database);

  CrashWiring(DatabaseQueue& database, Options options);
  ~CrashWiring();
  CrashWiring(const CrashWiring&) = delete;
  CrashWiring& operator=(const CrashWiring&) = delete;

  // One sending pass, then the collection of the records left by earlier
  // runs (whose delivery records them and runs another pass).
  void start();

 private:
  std::filesystem::path recordFolder_;
  std::stop_source stopping_;
  std::unique_ptr<CrashSender> sender_;
  CrashReporting reporting_;
  std::unique_ptr<CrashCollector> collector_;
  // Last: stopped first, so no task outlives what it uses.
  std::unique_ptr<SerialExecutor> queue_;
};

}  // namespace orlune
