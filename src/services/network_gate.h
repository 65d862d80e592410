#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>

#include "services/address_policy.h"
#include "services/checked_response.h"
#include "services/egress_ledger_recording.h"
#include "services/egress_purpose.h"
#include "services/http_transport.h"

namespace orlune {

class HostResolver;
class SharedFetches;
struct GateUrl;

enum class GateErrorKind { privateHostRefused, unsupportedURL };

// A refusal of the gate, raised before anything is sent.
class GateError : public std::runtime_error {
 public:
  static GateError privateHostRefused(std::string host);
  static GateError unsupportedURL();

  GateErrorKind kind() const { return kind_; }
  const std::string& host() const { return host_; }  // for privateHostRefused
  bool operator==(const GateError& other) const { return kind_ == other.kind_ && host_ == other.host_; }

 private:
  GateError(GateErrorKind kind, std::string host);
  GateErrorKind kind_;
  std::string host_;
};

// A request for NetworkGate::send, as the caller builds it.
struct GateRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
  std::chrono::milliseconds timeout{30000};  // for the whole exchange, redirects included
  std::size_t maxBodyBytes = 1 << 20;
  BodyOverflow overflow = BodyOverflow::truncate;
  // A stop request ends the request early with TransportErrorCode::cancelled.
  std::stop_token stop;
};

struct SentResponse {
  std::string data;
  HttpResponse response;
};

// The only road out for the application's own requests.
//
// Every request is checked before it is sent: http or https, a host, not a
// private or local host by its text (isPrivateHost), and then every address
// the host resolves to must be public (AddressPolicy); the connection is
// pinned to a checked address, the next one tried when one cannot be
// reached. The request's timeout covers the name lookup too. Redirects are followed by the gate itself,
// at most kMaxRedirects, each target checked the same way; a refused target
// ends the request with the 3xx response. Requests other than GET and HEAD
// follow only redirects to the same scheme, host and port. Every request
// that left is recorded in the ledger with the host it went to.
//
// A value: copies share the ledger, transport, resolver and shared fetches.
class NetworkGate {
 public:
  using RegistrableDomain = std::function<std::optional<std::string>(std::string_view host)>;
  using WallClock = std::function<std::chrono::system_clock::time_point()>;

  struct Dependencies {
    std::shared_ptr<EgressLedgerRecording> ledger;
    std::shared_ptr<HttpTransport> transport;
    std::shared_ptr<SharedFetches> sharedFetches;
    RegistrableDomain registrableDomain;
    std::shared_ptr<HostResolver> resolver;
    AddressPolicy addressPolicy;
    WallClock now;
  };

  static constexpr int kMaxRedirects = 10;
  static constexpr std::chrono::milliseconds kPageTimeout{6000};
  static constexpr std::chrono::milliseconds kTextTimeout{5000};
  static constexpr std::size_t kPageTextLimit = 524288;
  static constexpr std::size_t kTextLimit = 524288;
  static constexpr std::size_t kDownloadLimit = 2097152;
  static constexpr std::string_view kUserAgent =
      "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 "
      "Safari/605.1.15";
  static constexpr std::string_view kAccept =
      "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

  explicit NetworkGate(Dependencies dependencies);

  // Sends the caller's request; records it whatever the status. Throws
  // GateError or TransportError.
  SentResponse send(const GateRequest& request, EgressPurpose purpose) const;

  // The homepage "https://" + domain + "/" as text (2xx HTML or XML, at most
  // 512 KiB), shared between concurrent callers; one "www." alternative after
  // a transport error. nullopt on any failure.
  std::optional<std::string> fetchHomepage(std::string_view domain, EgressPurpose purpose) const;
  std::optional<std::string> fetchPage(std::string_view url, EgressPurpose purpose) const;
  // A 2xx body as text, at most 512 KiB (larger bodies give nullopt).
  std::optional<std::string> fetchText(std::string_view url) const;

  struct Download {
    std::string data;
    std::optional<std::string> contentType;
    bool operator==(const Download&) const = default;
  };
  // Non-empty 2xx bytes of at most 2 MiB; nullopt otherwise.
  std::optional<Download> downloadBytes(std::string_view url) const;

  // "www." + domain for a bare registrable domain, else nullopt.
  std::optional<std::string> wwwFallbackHost(std::string_view domain) const;

  // The checked request without recording; each request that left is told to
  // sink. Throws GateError or TransportError.
  CheckedResponse perform(const GateRequest& request, const HopSink& sink) const;

  static bool isPrivateHost(std::string_view host);
  static bool isAllowedURL(std::optional<std::string_view> url);
  static std::optional<std::string> pageText(std::string_view data, const HttpResponse& response);

 private:
  struct Target;
  // Throws GateError or TransportError.
  Target check(const GateUrl& url, std::chrono::steady_clock::time_point deadline,
               std::stop_token stop) const;
  HttpExchange exchange(HttpRequest outgoing, const Target& target,
                        std::chrono::steady_clock::time_point deadline, const HopSink& sink) const;
  SentResponse sendGet(std::string_view url, EgressPurpose purpose, std::chrono::milliseconds timeout,
                       bool browserHeaders, std::size_t limit, BodyOverflow overflow) const;

  std::shared_ptr<Dependencies> shared_;
};

}  // namespace orlune
