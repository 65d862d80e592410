#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "diagnostics/crash_summary.h"
#include "services/network_gate.h"

namespace orlune {

// Delivers one crash summary to the support server's crash endpoint
// through the network gate, recorded in the egress ledger as
// "crash-report". Only HTTP 202 counts as accepted.
class CrashSender {
 public:
  static constexpr std::string_view kCrashPath = "/orlune/crash";
  static constexpr std::chrono::milliseconds kTimeout{15000};
  static constexpr int kSchema = 2;

  // The crash endpoint under the support server's base URL: the base
  // without trailing "/" followed by "/orlune/crash". Only an https URL with
  // a host and no query or fragment gives one: summaries never travel in
  // clear text.
  static std::optional<std::string> endpointFor(std::string_view supportBaseUrl);

  // A stop request ends a request in flight (the send then counts as not
  // accepted).
  CrashSender(NetworkGate gate, std::string endpoint, std::stop_token stop = {});

  // POST of {"crash":…,"schema":2}, compact with sorted keys, JSON content
  // type, 15 s time-out.
  static GateRequest makeRequest(const CrashSummary& summary, std::string_view endpoint);

  // True only when the server answered 202; any failure is false. Never throws.
  bool send(const CrashSummary& summary) const;

  const std::string& endpoint() const { return endpoint_; }

 private:
  NetworkGate gate_;
  std::string endpoint_;
  std::stop_token stop_;
};

}  // namespace orlune
