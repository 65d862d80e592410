#include "services/network_gate.h"

#include <charconv>
#include <vector>

#include "base/unicode_text.h"
#include "services/gate_url.h"
#include "services/host_resolver.h"
#include "services/ip_address.h"
#include "services/shared_fetches.h"

namespace orlune {

GateError::GateError(GateErrorKind kind, std::string host)
    : std::runtime_error(kind == GateErrorKind::privateHostRefused ? "private or local host refused"
                                                                   : "unsupported URL"),
      kind_(kind),
      host_(std::move(host)) {}

GateError GateError::privateHostRefused(std::string host) {
  return GateError(GateErrorKind::privateHostRefused, std::move(host));
}

GateError GateError::unsupportedURL() { return GateError(GateErrorKind::unsupportedURL, ""); }

namespace {

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The platform's integer parse: one optional sign, then ASCII digits only.
std::optional<long> parseSignedDecimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The host-text rule: names and dotted-quad texts by their form alone.
bool isPrivateHostText(const std::string& h) {
  if (h.find(':') != std::string::npos) {
    return h == "::1" || h.rfind("fe80:", 0) == 0 || h.rfind("fc", 0) == 0 || h.rfind("fd", 0) == 0 ||
           h.rfind("::ffff:", 0) == 0;
  }
  std::vector<std::string_view> pieces;
  std::string_view rest(h);
  while (!rest.empty()) {
    auto dot = rest.find('.');
    auto piece = rest.substr(0, dot);
    if (!piece.empty()) pieces.push_back(piece);
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  if (pieces.size() == 4) {
    std::vector<long> numbers;
    for (auto piece : pieces) {
      auto value = parseSignedDecimal(piece);
      if (!value || *value < 0 || *value > 255) break;
      numbers.push_back(*value);
    }
    if (numbers.size() == 4) {
      for (auto piece : pieces) {
        if (piece.size() >= 2 && piece.front() == '0') return true;
      }
      const long a = numbers[0];
      const long b = numbers[1];
      if (a == 0 || a == 10 || a == 127) return true;
      if (a == 169) return b == 254;
      if (a == 192) return b == 168;
      if (a == 172) return b >= 16 && b <= 31;
      return false;
    }
  }
  static constexpr std::string_view kPrivateSuffixes[] = {".local",   ".localhost", ".internal", ".intranet",
                                                          ".corp",    ".home",      ".lan",      ".test",
                                                          ".example", ".invalid"};
  for (auto suffix : kPrivateSuffixes) {
    if (endsWith(h, suffix)) return true;
  }
  return h.find('.') == std::string::npos;
}

// Numeric forms a resolver reads as an address ("127.1", "0x7f.1",
// "2130706433", "::ffff:127.0.0.1", "[::1]"): judged by that address.
bool isPrivateNumericHost(const std::string& h) {
  if (h.find('%') != std::string::npos) return true;  // scoped IPv6 literal
  if (auto address = parseIpAddress(h)) return !isPublicAddress(*address);
  return false;
}

bool isRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpHeaders browserHeaderList() {
  return {{"User-Agent", std::string(NetworkGate::kUserAgent)},
          {"Accept", std::string(NetworkGate::kAccept)}};
}

GateUrl parseForGate(std::string_view text) {
  auto url = parseGateUrl(text);
  if (!url || (url->scheme != "http" && url->scheme != "https") || url->host.empty()) {
    throw GateError::unsupportedURL();
  }
  if (NetworkGate::isPrivateHost(url->host)) throw GateError::privateHostRefused(url->host);
  return *url;
}

}  // namespace

bool NetworkGate::isPrivateHost(std::string_view host) {
  while (!host.empty() && host.front() == '.') host.remove_prefix(1);
  while (!host.empty() && host.back() == '.') host.remove_suffix(1);
  const std::string h = asciiLowercase(host);
  if (h.empty() || std::string_view(h) == "localhost") return true;
  return isPrivateHostText(h) || isPrivateNumericHost(h);
}

bool NetworkGate::isAllowedURL(std::optional<std::string_view> url) {
  if (!url) return false;
  auto parsed = parseGateUrl(*url);
  if (!parsed || (parsed->scheme != "http" && parsed->scheme != "https") || parsed->host.empty())
    return false;
  return !isPrivateHost(parsed->host);
}

std::optional<std::string> NetworkGate::pageText(std::string_view data, const HttpResponse& response) {
  if (response.status < 200 || response.status > 299) return std::nullopt;
  if (auto type = response.header("Content-Type")) {
    const std::string lowered = asciiLowercase(*type);
    if (!lowered.empty() && lowered.find("html") == std::string::npos &&
        lowered.find("xml") == std::string::npos) {
      return std::nullopt;
    }
  }
  if (data.size() > kPageTextLimit) data = data.substr(0, kPageTextLimit);
  return sanitizeUtf8(data);
}

NetworkGate::NetworkGate(Dependencies dependencies)
    : shared_(std::make_shared<Dependencies>(std::move(dependencies))) {
  if (!shared_->resolver) shared_->resolver = std::make_shared<SystemHostResolver>();
  if (!shared_->now) shared_->now = [] { return std::chrono::system_clock::now(); };
}

// Where a checked URL's request goes.
struct NetworkGate::Target {
  GateUrl url;                       // as sent (numeric IPv4 forms written as a dotted quad)
  std::string host;                  // as the URL gave it
  std::vector<IpAddress> addresses;  // every address checked, in the resolver's order
};

namespace {

std::chrono::milliseconds timeLeftUntil(std::chrono::steady_clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
}

// An address that could not be reached, with nothing sent: another address
// of the host may be.
bool gateAddressUnreachable(const TransportError& error) {
  return !error.requestSent() &&
         (error.code() == TransportErrorCode::cannotConnect || error.code() == TransportErrorCode::timedOut);
}

}  // namespace

NetworkGate::Target NetworkGate::check(const GateUrl& url, std::chrono::steady_clock::time_point deadline,
                                       std::stop_token stop) const {
  Target target{url, url.host, {}};
  if (auto literal = parseIpAddress(url.host)) {
    target.addresses.push_back(*literal);
    if (literal->family == IpAddress::Family::v4) target.url.host = literal->text();
  } else {
    // Resolved and sent as one form: lower case, no trailing full stop.
    std::string name = asciiLowercase(url.host);
    while (!name.empty() && name.back() == '.') name.pop_back();
    target.addresses = resolveBefore(shared_->resolver, name, deadline, std::move(stop));
    target.url.host = name;
  }
  // A name with any private address is refused as a whole: it points inside.
  for (const auto& address : target.addresses) {
    if (!shared_->addressPolicy.allows(address)) throw GateError::privateHostRefused(url.host);
  }
  if (target.addresses.empty()) throw TransportError(TransportErrorCode::cannotResolveHost);
  return target;
}

// One hop: the checked addresses in turn until one is reached. While more
// than one address is left, each gets its share of the remaining time to
// connect, so one that never answers cannot use up the request.
HttpExchange NetworkGate::exchange(HttpRequest outgoing, const Target& target,
                                   std::chrono::steady_clock::time_point deadline,
                                   const HopSink& sink) const {
  for (std::size_t index = 0;; ++index) {
    if (outgoing.stop.stop_requested()) throw TransportError(TransportErrorCode::cancelled);
    const auto remaining = timeLeftUntil(deadline);
    if (remaining.count() <= 0) throw TransportError(TransportErrorCode::timedOut);
    const auto addressesLeft = static_cast<std::int64_t>(target.addresses.size() - index);
    outgoing.timeout = remaining;
    outgoing.connectTimeout.reset();
    if (addressesLeft > 1) outgoing.connectTimeout = remaining / addressesLeft;
    outgoing.connectTo = target.addresses[index];
    try {
      return shared_->transport->perform(outgoing);
    } catch (const TransportError& error) {
      if (error.requestSent() && sink) {
        sink(EgressHop{target.host, static_cast<std::int64_t>(error.bytesReceived())});
      }
      if (addressesLeft > 1 && gateAddressUnreachable(error)) continue;
      throw;
    }
  }
}

CheckedResponse NetworkGate::perform(const GateRequest& request, const HopSink& sink) const {
  GateUrl url = parseForGate(request.url);
  if (!shared_->transport) throw TransportError(TransportErrorCode::failed);
  const auto deadline = std::chrono::steady_clock::now() + request.timeout;
  Target target = check(url, deadline, request.stop);
  std::string method = request.method;
  std::string body = request.body;

  for (int redirects = 0;; ++redirects) {
    HttpRequest outgoing;
    outgoing.method = method;
    outgoing.url = target.url.text();
    outgoing.headers = request.headers;
    outgoing.body = body;
    outgoing.maxBodyBytes = request.maxBodyBytes;
    outgoing.overflow = request.overflow;
    outgoing.stop = request.stop;

    HttpExchange exchange = this->exchange(std::move(outgoing), target, deadline, sink);
    if (sink) sink(EgressHop{target.host, static_cast<std::int64_t>(exchange.body.size())});

    CheckedResponse result{std::move(exchange.body), std::move(exchange.response), target.host};
    if (!isRedirectStatus(result.response.status) || redirects >= kMaxRedirects) return result;
    auto location = result.response.header("Location");
    if (!location) return result;
    auto nextText = resolveLocation(target.url, *location);
    if (!nextText || !isAllowedURL(*nextText)) return result;
    auto next = parseGateUrl(*nextText);
    if (!next) return result;

    const bool safeMethod = method == "GET" || method == "HEAD";
    if (!safeMethod) {
      // A body is never carried to another origin.
      if (!next->sameOrigin(target.url)) return result;
      if (result.response.status == 301 || result.response.status == 302 || result.response.status == 303) {
        method = "GET";
        body.clear();
      }
    }
    try {
      target = check(*next, deadline, request.stop);
    } catch (const GateError&) {
      return result;  // the redirect is not followed
    }
  }
}

SentResponse NetworkGate::send(const GateRequest& request, EgressPurpose purpose) const {
  auto shared = shared_;
  auto result = perform(request, [shared, purpose](const EgressHop& hop) {
    if (shared->ledger)
      shared->ledger->record(EgressRecord::make(shared->now(), {purpose}, hop.host, hop.bytesReceived));
  });
  return SentResponse{std::move(result.data), std::move(result.response)};
}

SentResponse NetworkGate::sendGet(std::string_view url, EgressPurpose purpose,
                                  std::chrono::milliseconds timeout, bool browserHeaders, std::size_t limit,
                                  BodyOverflow overflow) const {
  GateRequest request;
  request.url = std::string(url);
  request.timeout = timeout;
  if (browserHeaders) request.headers = browserHeaderList();
  request.maxBodyBytes = limit;
  request.overflow = overflow;
  return send(request, purpose);
}

std::optional<std::string> NetworkGate::fetchHomepage(std::string_view domain, EgressPurpose purpose) const {
  const std::string primaryUrl = "https://" + std::string(domain) + "/";
  if (!parseGateUrl(primaryUrl)) return std::nullopt;
  GateRequest primary;
  primary.url = primaryUrl;
  primary.timeout = kPageTimeout;
  primary.headers = browserHeaderList();
  primary.maxBodyBytes = kPageTextLimit;
  primary.overflow = BodyOverflow::truncate;

  std::optional<GateRequest> alternative;
  if (auto host = wwwFallbackHost(domain)) {
    const std::string alternativeUrl = "https://" + *host + "/";
    if (parseGateUrl(alternativeUrl)) {
      alternative = primary;
      alternative->url = alternativeUrl;
    }
  }

  NetworkGate gate = *this;
  auto operation = [gate, primary, alternative](const HopSink& sink) -> CheckedResponse {
    try {
      return gate.perform(primary, sink);
    } catch (const GateError&) {
      throw;
    } catch (...) {
      if (!alternative) throw;
    }
    return gate.perform(*alternative, sink);
  };
  if (!shared_->sharedFetches) return std::nullopt;
  auto response = shared_->sharedFetches->fetch(primaryUrl, purpose, operation);
  if (!response) return std::nullopt;
  return pageText(response->data, response->response);
}

std::optional<std::string> NetworkGate::fetchPage(std::string_view url, EgressPurpose purpose) const {
  try {
    auto result = sendGet(url, purpose, kPageTimeout, true, kPageTextLimit, BodyOverflow::truncate);
    return pageText(result.data, result.response);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::string> NetworkGate::fetchText(std::string_view url) const {
  try {
    auto result = sendGet(url, EgressPurpose::siteIcon, kTextTimeout, false, kTextLimit, BodyOverflow::fail);
    if (result.response.status < 200 || result.response.status > 299) return std::nullopt;
    return sanitizeUtf8(result.data);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<NetworkGate::Download> NetworkGate::downloadBytes(std::string_view url) const {
  SentResponse result;
  try {
    result = sendGet(url, EgressPurpose::siteIcon, kTextTimeout, false, kDownloadLimit, BodyOverflow::fail);
  } catch (...) {
    return std::nullopt;
  }
  if (result.response.status < 200 || result.response.status >= 300) return std::nullopt;
  if (auto length = result.response.header("Content-Length"); length && !length->empty()) {
    std::string_view text(*length);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
      negative = text.front() == '-';
      text.remove_prefix(1);
    }
    unsigned long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool isInteger = !text.empty() && end == text.data() + text.size();
    if (isInteger && !negative && (error == std::errc::result_out_of_range || value > kDownloadLimit)) {
      return std::nullopt;
    }
  }
  if (result.data.empty() || result.data.size() > kDownloadLimit) return std::nullopt;
  return Download{std::move(result.data), result.response.header("Content-Type")};
}

std::optional<std::string> NetworkGate::wwwFallbackHost(std::string_view domain) const {
  const std::string d = asciiLowercase(domain);
  if (d.rfind("www.", 0) == 0) return std::nullopt;
  if (!shared_->registrableDomain) return std::nullopt;
  auto registrable = shared_->registrableDomain(d);
  if (!registrable || *registrable != d) return std::nullopt;
  return "www." + d;
}

}  // namespace orlune
