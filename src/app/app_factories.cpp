#include "app/app_factories.h"

#include <optional>
#include <string>

#include "base/serial_executor.h"
#include "services/network_gate.h"
#include "services/updater_host.h"
#include "services/usage/analytics_usage_sender.h"

#ifndef ORLUNE_APP_VERSION
#define ORLUNE_APP_VERSION "0"
#endif
#ifndef ORLUNE_UPDATE_FEED_URL
#define ORLUNE_UPDATE_FEED_URL ""
#endif
#ifndef ORLUNE_ANALYTICS_KEY
#define ORLUNE_ANALYTICS_KEY ""
#endif
#ifndef ORLUNE_ANALYTICS_HOST
#define ORLUNE_ANALYTICS_HOST ""
#endif

namespace orlune {

namespace {

std::optional<std::string> configuredText(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  return std::string(text);
}

}  // namespace

std::shared_ptr<AppUpdating> makeDefaultUpdater(const NetworkGate& gate,
                                                std::function<void(const UpdateCheckOutcome&)> onOutcome) {
  // The checks run one at a time on a thread the host keeps alive.
  auto checks =
      std::make_shared<SerialExecutor>("update-checks", SerialExecutor::ShutdownPolicy::DropPending);
  return std::make_shared<UpdaterHost>(
      gate, configuredText(ORLUNE_UPDATE_FEED_URL), ORLUNE_APP_VERSION,
      [checks](std::function<void()> job) { checks->post(std::move(job)); }, std::move(onOutcome));
}

std::shared_ptr<UsageCountsSending> makeDefaultUsageSender(const NetworkGate& gate) {
  const auto key = AnalyticsUsageSender::projectKey(configuredText(ORLUNE_ANALYTICS_KEY));
  const auto host = configuredText(ORLUNE_ANALYTICS_HOST);
  if (!key || !host) return nullptr;
  return AnalyticsUsageSender::make(*key, *host, gate);
}

}  // namespace orlune
