#include "diagnostics/support_endpoint.h"

#include "services/gate_url.h"
#include "services/network_gate.h"

namespace orlune {

std::optional<std::string> supportEndpoint(std::string_view supportBaseUrl, std::string_view path) {
  if (supportBaseUrl.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  const auto url = parseGateUrl(supportBaseUrl);
  if (!url || url->scheme != "https" || url->host.empty()) return std::nullopt;
  std::string base = url->text();
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::string endpoint = base + std::string(path);
  if (!NetworkGate::isAllowedURL(endpoint)) return std::nullopt;
  return endpoint;
}

}  // namespace orlune
