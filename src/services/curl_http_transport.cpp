#include "services/curl_http_transport.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include "services/gate_url.h"

namespace orlune {

namespace {

std::once_flag curlGlobalInit;

struct Exchange {
  const HttpRequest* request = nullptr;
  HttpExchange result;
  bool overflowed = false;
  bool refusedAddress = false;
};

std::string trimmedHeaderPart(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t length = size * count;
  std::string_view line(data, length);
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response begins (after an interim 1xx one): keep only its headers.
    exchange->result.response.headers.clear();
    return length;
  }
  auto colon = line.find(':');
  if (colon != std::string_view::npos && colon > 0) {
    exchange->result.response.headers.emplace_back(trimmedHeaderPart(line.substr(0, colon)),
                                                   trimmedHeaderPart(line.substr(colon + 1)));
  }
  return length;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t length = size * count;
  auto& body = exchange->result.body;
  const size_t limit = exchange->request->maxBodyBytes;
  if (body.size() + length > limit) {
    body.append(data, limit - body.size());
    exchange->overflowed = true;
    return 0;  // stops the transfer
  }
  body.append(data, length);
  return length;
}

std::optional<IpAddress> addressOf(const curl_sockaddr* address) {
  if (address->family == AF_INET && address->addrlen >= sizeof(sockaddr_in)) {
    sockaddr_in v4{};
    std::memcpy(&v4, &address->addr, sizeof v4);
    return IpAddress::v4(ntohl(v4.sin_addr.s_addr));
  }
  if (address->family == AF_INET6 && address->addrlen >= sizeof(sockaddr_in6)) {
    sockaddr_in6 v6{};
    std::memcpy(&v6, &address->addr, sizeof v6);
    std::array<std::uint8_t, 16> bytes{};
    std::memcpy(bytes.data(), &v6.sin6_addr, 16);
    return IpAddress::v6(bytes);
  }
  return std::nullopt;
}

// Called by libcurl while the exchange runs (at least about once a second,
// also while connecting): a non-zero answer aborts it.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* exchange = static_cast<Exchange*>(user);
  return exchange->request->stop.stop_requested() ? 1 : 0;
}

curl_socket_t onOpenSocket(void* user, curlsocktype purpose, curl_sockaddr* address) {
  auto* exchange = static_cast<Exchange*>(user);
  if (purpose != CURLSOCKTYPE_IPCXN) return CURL_SOCKET_BAD;
  if (exchange->request->connectTo) {
    auto actual = addressOf(address);
    if (!actual || *actual != *exchange->request->connectTo) {
      exchange->refusedAddress = true;
      return CURL_SOCKET_BAD;
    }
  }
  return socket(address->family, address->socktype, address->protocol);
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

TransportErrorCode codeOf(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return TransportErrorCode::timedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
      return TransportErrorCode::cannotResolveHost;
    case CURLE_COULDNT_CONNECT:
      return TransportErrorCode::cannotConnect;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return TransportErrorCode::secureConnectionFailed;
    case CURLE_FILESIZE_EXCEEDED:
      return TransportErrorCode::bodyTooLarge;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return TransportErrorCode::badServerResponse;
    default:
      return TransportErrorCode::failed;
  }
}

template <class T>
void setOption(CURL* handle, CURLoption option, T value) {
  if (curl_easy_setopt(handle, option, value) != CURLE_OK) throw TransportError(TransportErrorCode::failed);
}

}  // namespace

CurlHttpTransport::CurlHttpTransport() {
  std::call_once(curlGlobalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpExchange CurlHttpTransport::perform(const HttpRequest& request) {
  auto url = parseGateUrl(request.url);
  if (!url || (url->scheme != "http" && url->scheme != "https")) {
    throw TransportError(TransportErrorCode::failed);
  }
  for (char c : request.method) {
    if (!((c >= 'A' && c <= 'Z') || c == '-')) throw TransportError(TransportErrorCode::failed);
  }
  std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
  if (!handle) throw TransportError(TransportErrorCode::failed);
  CURL* h = handle.get();

  Exchange exchange;
  exchange.request = &request;

  setOption(h, CURLOPT_URL, request.url.c_str());
  setOption(h, CURLOPT_PROTOCOLS_STR, "http,https");
  setOption(h, CURLOPT_FOLLOWLOCATION, 0L);
  setOption(h, CURLOPT_NOSIGNAL, 1L);
  setOption(h, CURLOPT_PROXY, "");
  setOption(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  const auto connectTimeout =
      request.connectTimeout ? std::min(*request.connectTimeout, request.timeout) : request.timeout;
  setOption(h, CURLOPT_CONNECTTIMEOUT_MS,
            static_cast<long>(std::max<std::int64_t>(connectTimeout.count(), 1)));
  setOption(h, CURLOPT_HEADERFUNCTION, &onHeader);
  setOption(h, CURLOPT_HEADERDATA, &exchange);
  setOption(h, CURLOPT_WRITEFUNCTION, &onBody);
  setOption(h, CURLOPT_WRITEDATA, &exchange);
  setOption(h, CURLOPT_OPENSOCKETFUNCTION, &onOpenSocket);
  setOption(h, CURLOPT_OPENSOCKETDATA, &exchange);
  if (request.stop.stop_possible()) {
    if (request.stop.stop_requested()) throw TransportError(TransportErrorCode::cancelled);
    setOption(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
    setOption(h, CURLOPT_XFERINFODATA, &exchange);
    setOption(h, CURLOPT_NOPROGRESS, 0L);
  }
  if (request.overflow == BodyOverflow::fail) {
    setOption(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
  }

  std::unique_ptr<curl_slist, ListDeleter> resolveList;
  if (request.connectTo && !url->hostIsIpv6Literal) {
    std::string address = request.connectTo->text();
    if (request.connectTo->family == IpAddress::Family::v6) address = "[" + address + "]";
    const std::string entry = url->host + ":" + std::to_string(url->effectivePort()) + ":" + address;
    resolveList.reset(curl_slist_append(nullptr, entry.c_str()));
    setOption(h, CURLOPT_RESOLVE, resolveList.get());
  }

  std::unique_ptr<curl_slist, ListDeleter> headerList;
  auto appendHeader = [&](const std::string& line) {
    curl_slist* next = curl_slist_append(headerList.get(), line.c_str());
    if (!next) throw TransportError(TransportErrorCode::failed);
    headerList.release();
    headerList.reset(next);
  };
  for (const auto& [name, value] : request.headers) {
    const std::string line = name + ": " + value;
    if (name.empty() || line.find_first_of("\r\n", 0) != std::string::npos ||
        name.find(':') != std::string::npos) {
      throw TransportError(TransportErrorCode::failed);  // a header cannot smuggle another one in
    }
    appendHeader(line);
  }
  appendHeader("Expect:");
  setOption(h, CURLOPT_HTTPHEADER, headerList.get());

  if (request.method == "HEAD") {
    setOption(h, CURLOPT_NOBODY, 1L);
  } else if (request.method == "POST") {
    setOption(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    setOption(h, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
  } else if (request.method != "GET") {
    setOption(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (!request.body.empty()) {
      setOption(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      setOption(h, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    }
  }

  const CURLcode code = curl_easy_perform(h);
  curl_off_t requestSize = 0;
  curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &requestSize);
  const bool sent = requestSize > 0;
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);

  if (code == CURLE_WRITE_ERROR && exchange.overflowed) {
    if (request.overflow == BodyOverflow::fail) {
      throw TransportError(TransportErrorCode::bodyTooLarge, true, exchange.result.body.size());
    }
    exchange.result.bodyTruncated = true;
  } else if (code != CURLE_OK) {
    if (code == CURLE_ABORTED_BY_CALLBACK && request.stop.stop_requested()) {
      throw TransportError(TransportErrorCode::cancelled, sent, exchange.result.body.size());
    }
    if (exchange.refusedAddress) throw TransportError(TransportErrorCode::cannotConnect, false, 0);
    throw TransportError(codeOf(code), sent, exchange.result.body.size());
  }
  if (status <= 0)
    throw TransportError(TransportErrorCode::badServerResponse, sent, exchange.result.body.size());
  exchange.result.response.status = static_cast<int>(status);
  return std::move(exchange.result);
}

}  // namespace orlune
