#include "diagnostics/problem_report_sender.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "base/json_text.h"
#include "diagnostics/support_endpoint.h"

namespace orlune {

namespace {

// The same value with the keys of every object, nested ones included, in
// ascending code-point order (UTF-8 byte order is code-point order).
nlohmann::ordered_json reportWithSortedKeys(const nlohmann::ordered_json& value) {
  if (value.is_array()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& element : value) out.push_back(reportWithSortedKeys(element));
    return out;
  }
  if (!value.is_object()) return value;
  std::vector<std::string> keys;
  keys.reserve(value.size());
  for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
  std::sort(keys.begin(), keys.end());
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const std::string& key : keys) out[key] = reportWithSortedKeys(value.at(key));
  return out;
}

}  // namespace

std::optional<std::string> ProblemReportSender::endpointFor(std::string_view supportBaseUrl) {
  return supportEndpoint(supportBaseUrl, kReportPath);
}

ProblemReportSender::ProblemReportSender(NetworkGate gate, std::string endpoint, std::stop_token stop)
    : gate_(std::move(gate)), endpoint_(std::move(endpoint)), stop_(std::move(stop)) {}

GateRequest ProblemReportSender::makeRequest(const ProblemReport& report, std::string_view endpoint) {
  GateRequest request;
  request.method = "POST";
  request.url = std::string(endpoint);
  request.headers = {{"Content-Type", "application/json"}};
  request.body = dumpCompact(reportWithSortedKeys(encodeProblemReport(report)));
  request.timeout = kTimeout;
  // The answer's body is not read.
  request.maxBodyBytes = 64 * 1024;
  request.overflow = BodyOverflow::truncate;
  return request;
}

std::optional<ProblemReportFailure> ProblemReportSender::send(const ProblemReport& report) const {
  GateRequest request;
  try {
    request = makeRequest(report, endpoint_);
  } catch (...) {
    return ProblemReportFailure::unreachable();
  }
  request.stop = stop_;
  int status = 0;
  try {
    status = gate_.send(request, EgressPurpose::support).response.status;
  } catch (...) {
    return ProblemReportFailure::unreachable();
  }
  if (status == 202) return std::nullopt;
  return ProblemReportFailure::refused(status);
}

}  // namespace orlune
