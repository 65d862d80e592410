#include "diagnostics/crash_sender.h"

#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "diagnostics/crash_summary_json.h"
#include "diagnostics/support_endpoint.h"

namespace orlune {

std::optional<std::string> CrashSender::endpointFor(std::string_view supportBaseUrl) {
  return supportEndpoint(supportBaseUrl, kCrashPath);
}

CrashSender::CrashSender(NetworkGate gate, std::string endpoint, std::stop_token stop)
    : gate_(std::move(gate)), endpoint_(std::move(endpoint)), stop_(std::move(stop)) {}

GateRequest CrashSender::makeRequest(const CrashSummary& summary, std::string_view endpoint) {
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  payload["crash"] = encodeCrashSummary(summary);
  payload["schema"] = kSchema;
  GateRequest request;
  request.method = "POST";
  request.url = std::string(endpoint);
  request.headers = {{"Content-Type", "application/json"}};
  request.body = dumpCompact(payload);
  request.timeout = kTimeout;
  // The answer's body is not read.
  request.maxBodyBytes = 64 * 1024;
  request.overflow = BodyOverflow::truncate;
  return request;
}

bool CrashSender::send(const CrashSummary& summary) const {
  try {
    GateRequest request = makeRequest(summary, endpoint_);
    request.stop = stop_;
    return gate_.send(request, EgressPurpose::crashReport).response.status == 202;
  } catch (...) {
    return false;
  }
}

}  // namespace orlune
