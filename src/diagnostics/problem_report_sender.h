#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "diagnostics/problem_report.h"
#include "services/network_gate.h"

namespace orlune {

// Why a problem report did not arrive. The report window words three
// situations: no answer, too many reports (refused with 429) and any other
// refusal.
struct ProblemReportFailure {
  enum class Kind { refused, unreachable };

  Kind kind = Kind::unreachable;
  int status = 0;  // refused: the HTTP status exactly as received; else 0

  static ProblemReportFailure refused(int status) { return {Kind::refused, status}; }
  static ProblemReportFailure unreachable() { return {Kind::unreachable, 0}; }
  bool operator==(const ProblemReportFailure&) const = default;
};

// Delivers one problem report to the support server's report endpoint as a
// JSON POST through the network gate, recorded in the egress ledger as
// "support". Only HTTP 202 counts as accepted. One attempt per call, no
// retry and nothing kept: the user tries again from the window.
class ProblemReportSender {
 public:
  static constexpr std::string_view kReportPath = "/orlune/report";
  static constexpr std::chrono::milliseconds kTimeout{15000};

  // The report endpoint under the support server's https base URL, or none
  // (see supportEndpoint).
  static std::optional<std::string> endpointFor(std::string_view supportBaseUrl);

  // A stop request ends a request in flight (the send is then unreachable).
  ProblemReportSender(NetworkGate gate, std::string endpoint, std::stop_token stop = {});

  // POST of the report's JSON, compact with the keys of every object sorted,
  // JSON content type, 15 s time-out. Throws when the report cannot be
  // encoded.
  static GateRequest makeRequest(const ProblemReport& report, std::string_view endpoint);

  // Blocks until the answer or the time-out; call it off the UI thread.
  // Nothing when the server answered 202; refused with the status for any
  // other answer; unreachable when the request could not be built, the gate
  // refused it or no HTTP answer came back. Never throws.
  std::optional<ProblemReportFailure> send(const ProblemReport& report) const;

  const std::string& endpoint() const { return endpoint_; }

 private:
  NetworkGate gate_;
  std::string endpoint_;
  std::stop_token stop_;
};

}  // namespace orlune
