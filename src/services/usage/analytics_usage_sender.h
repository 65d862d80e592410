#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "services/network_gate.h"
#include "services/usage/usage_counts_sending.h"

namespace orlune {

class SerialExecutor;

// Sends the daily usage event as one JSON POST through the network gate (so
// it appears in the egress ledger as "usage-counts"), from a sending thread
// of its own. Every event passes filterUsageEventProperties first; one that
// does not pass is dropped without a trace.
//
// stop() never waits: a send already handed over finishes on the sending
// thread while the caller goes on. Destroying the sender stops a send in
// flight and waits only for it to end.
class AnalyticsUsageSender final : public UsageCountsSending {
 public:
  static constexpr std::string_view kProjectKeyPrefix = "phc_";
  static constexpr std::string_view kCapturePath = "/i/v0/e/";

  // The configured key when it has the service's prefix; else nullopt.
  static std::optional<std::string> projectKey(const std::optional<std::string>& configured);
  // nullptr for an empty key or a host that is not an https URL.
  static std::unique_ptr<AnalyticsUsageSender> make(std::string projectKey, std::string host,
                                                    NetworkGate gate);
  ~AnalyticsUsageSender() override;

  void start() override;
  void send(const UsageCountsReport& report) override;
  void stop() override;

  // The request body for a report, or nullopt when the filter drops it.
  std::optional<std::string> requestBody(const UsageCountsReport& report) const;
  std::string endpoint() const;

 private:
  AnalyticsUsageSender(std::string projectKey, std::string host, NetworkGate gate);
  std::string projectKey_;
  std::string host_;
  NetworkGate gate_;
  bool started_ = false;
  std::stop_source ending_;  // requested when the sender goes away
  std::unique_ptr<SerialExecutor> sending_;
};

}  // namespace orlune
