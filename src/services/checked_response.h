#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "services/http_transport.h"

namespace orlune {

// The result of one checked request: the body as received (possibly cut at
// the request's limit), the HTTP response, and the host that sent it (after
// followed redirects, the last host contacted).
struct CheckedResponse {
  std::string data;
  HttpResponse response;
  std::string host;
  bool operator==(const CheckedResponse&) const = default;
};

// One request that left the machine: the host it went to and the body bytes
// that came back (also for a request that then failed).
struct EgressHop {
  std::string host;
  std::int64_t bytesReceived = 0;
  bool operator==(const EgressHop&) const = default;
};
using HopSink = std::function<void(const EgressHop&)>;

}  // namespace orlune
