#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/ip_address.h"

namespace orlune {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The first value of a header, names compared without regard to case.
std::optional<std::string> headerValue(const HttpHeaders& headers, std::string_view name);

// What to do when a body grows past its limit while it arrives.
enum class BodyOverflow {
  fail,      // stop and fail with TransportErrorCode::bodyTooLarge
  truncate,  // stop and return the first `maxBodyBytes` bytes as the body
};

// One HTTP exchange, sent as it is: the transport follows no redirects.
struct HttpRequest {
  std::string method = "GET";
  std::string url;  // absolute http or https URL
  HttpHeaders headers;
  std::string body;
  std::chrono::milliseconds timeout{5000};  // for the whole exchange
  // For making the connection, when shorter than `timeout`.
  std::optional<std::chrono::milliseconds> connectTimeout;
  std::size_t maxBodyBytes = 1 << 20;
  BodyOverflow overflow = BodyOverflow::fail;
  // When set, the connection goes to this address only (the name in the
  // URL is not resolved again), so the address that was checked is the
  // address that is reached.
  std::optional<IpAddress> connectTo;
  // A stop request ends the exchange early with TransportErrorCode::cancelled.
  std::stop_token stop;
};

struct HttpResponse {
  int status = 0;
  HttpHeaders headers;  // of this response only
  std::optional<std::string> header(std::string_view name) const { return headerValue(headers, name); }
  bool operator==(const HttpResponse&) const = default;
};

struct HttpExchange {
  HttpResponse response;
  std::string body;
  bool bodyTruncated = false;
};

enum class TransportErrorCode {
  timedOut,
  cannotResolveHost,
  cannotConnect,
  secureConnectionFailed,
  bodyTooLarge,
  badServerResponse,
  failed,
  cancelled,
};

// A request that got no usable response. `requestSent` tells whether the
// request may have left the machine (a connection was made), and
// `bytesReceived` how much of a body had arrived.
class TransportError : public std::runtime_error {
 public:
  TransportError(TransportErrorCode code, bool requestSent = false, std::size_t bytesReceived = 0);
  TransportErrorCode code() const { return code_; }
  bool requestSent() const { return requestSent_; }
  std::size_t bytesReceived() const { return bytesReceived_; }

 private:
  TransportErrorCode code_;
  bool requestSent_;
  std::size_t bytesReceived_;
};

// The HTTP client beneath the network gate. perform() blocks until the
// exchange ends and may be called from several threads at once.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Throws TransportError.
  virtual HttpExchange perform(const HttpRequest& request) = 0;
};

}  // namespace orlune
