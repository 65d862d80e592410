#include "services/http_transport.h"

#include "services/gate_url.h"

namespace orlune {

std::optional<std::string> headerValue(const HttpHeaders& headers, std::string_view name) {
  const std::string wanted = asciiLowercase(name);
  for (const auto& [key, value] : headers) {
    if (asciiLowercase(key) == wanted) return value;
  }
  return std::nullopt;
}

namespace {

const char* describe(TransportErrorCode code) {
  switch (code) {
    case TransportErrorCode::timedOut:
      return "the request timed out";
    case TransportErrorCode::cannotResolveHost:
      return "the host name could not be resolved";
    case TransportErrorCode::cannotConnect:
      return "could not connect to the server";
    case TransportErrorCode::secureConnectionFailed:
      return "the secure connection failed";
    case TransportErrorCode::bodyTooLarge:
      return "the response body is too large";
    case TransportErrorCode::badServerResponse:
      return "the server's response could not be read";
    case TransportErrorCode::failed:
      return "the request failed";
    case TransportErrorCode::cancelled:
      return "the request was cancelled";
  }
  return "the request failed";
}

}  // namespace

TransportError::TransportError(TransportErrorCode code, bool requestSent, std::size_t bytesReceived)
    : std::runtime_error(describe(code)),
      code_(code),
      requestSent_(requestSent),
      bytesReceived_(bytesReceived) {}

}  // namespace orlune
