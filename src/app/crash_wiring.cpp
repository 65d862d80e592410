#include "app/crash_wiring.h"

#include "app/application_network_gate.h"
#include "app/build_endpoints.h"
#include "base/serial_executor.h"
#include "base/user_folders.h"
#include "database/orlune_database.h"
#include "diagnostics/app_build_identity.h"
#include "diagnostics/crash_collector.h"
#include "diagnostics/crash_sender.h"
#include "diagnostics/host_facts.h"
#include "platform/crash_handler.h"
#include "platform/crash_record_folder.h"
#include "platform/crash_record_reader.h"

namespace orlune {

namespace {

std::optional<std::filesystem::path> applicationCrashFolder() {
  try {
    return OrluneDatabase::directoryURL(UserFolders::fromEnvironment());
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

std::unique_ptr<CrashHandler> installApplicationCrashHandler() {
  const auto folder = applicationCrashFolder();
  if (!folder) return nullptr;
  const AppBuildIdentity identity = appBuildIdentity();
  return CrashHandler::install(*folder, {identity.version, identity.build});
}

CrashWiring::Options CrashWiring::applicationOptions(DatabaseQueue& database) {
  Options options;
  options.recordFolder = applicationCrashFolder().value_or(std::filesystem::path());
  options.supportBaseUrl = std::string(supportBaseUrl());
  if (CrashSender::endpointFor(options.supportBaseUrl)) options.gate = makeApplicationNetworkGate(database);
  return options;
}

CrashWiring::CrashWiring(DatabaseQueue& database, Options options)
    : recordFolder_(std::move(options.recordFolder)),
      queue_(
          std::make_unique<SerialExecutor>("crash-summaries", SerialExecutor::ShutdownPolicy::DropPending)) {
  const auto endpoint = CrashSender::endpointFor(options.supportBaseUrl);
  if (endpoint && options.gate) {
    sender_ = std::make_unique<CrashSender>(std::move(*options.gate), *endpoint, stopping_.get_token());
  }
  reporting_.isSharing = CrashReporting::databaseIsSharing(database);
  reporting_.update = CrashReporting::databaseUpdate(database);
  reporting_.send = [sender = sender_.get()](const CrashSummary& summary) {
    return sender != nullptr && sender->send(summary);
  };
  // The delivery only queues its work and returns.
  collector_ = std::make_unique<CrashCollector>([this](std::vector<DeliveredCrash> crashes) {
    queue_->post([this, crashes = std::move(crashes)]() mutable {
      reporting_.update(CrashReporting::record(std::move(crashes)));
      reporting_.sendPending();
    });
  });
}

CrashWiring::~CrashWiring() {
  stopping_.request_stop();
  queue_->shutdown();
}

void CrashWiring::start() {
  queue_->post([this] { reporting_.sendPending(); });
  if (recordFolder_.empty()) return;
  queue_->post([this] {
    const CrashRecordFolder records(recordFolder_, osVersionText(hostOsVersion()),
                                    hostPlatformArchitecture());
    collector_->collect(records.takePending());
  });
}

}  // namespace orlune
