#include "services/host_resolver.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

#include "services/gate_url.h"
#include "services/http_transport.h"

namespace orlune {

namespace {

// What the lookup thread hands back; shared, so whichever side finishes
// last frees it.
struct PendingLookup {
  std::mutex mutex;
  std::condition_variable_any finishedChanged;
  bool finished = false;
  std::vector<IpAddress> addresses;
  std::exception_ptr error;
};

}  // namespace

std::vector<IpAddress> resolveBefore(std::shared_ptr<HostResolver> resolver, const std::string& host,
                                     std::chrono::steady_clock::time_point deadline, std::stop_token stop) {
  auto lookup = std::make_shared<PendingLookup>();
  try {
    std::thread([lookup, resolver = std::move(resolver), host] {
      std::vector<IpAddress> addresses;
      std::exception_ptr error;
      try {
        addresses = resolver->resolve(host);
      } catch (...) {
        error = std::current_exception();
      }
      {
        std::lock_guard lock(lookup->mutex);
        lookup->addresses = std::move(addresses);
        lookup->error = error;
        lookup->finished = true;
      }
      lookup->finishedChanged.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    throw TransportError(TransportErrorCode::failed);
  }
  std::unique_lock lock(lookup->mutex);
  if (!lookup->finishedChanged.wait_until(lock, stop, deadline, [&] { return lookup->finished; })) {
    throw TransportError(stop.stop_requested() ? TransportErrorCode::cancelled
                                               : TransportErrorCode::timedOut);
  }
  if (lookup->error) std::rethrow_exception(lookup->error);
  return std::move(lookup->addresses);
}

std::vector<IpAddress> SystemHostResolver::resolve(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* results = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &results) != 0 || results == nullptr) {
    throw TransportError(TransportErrorCode::cannotResolveHost);
  }
  std::vector<IpAddress> out;
  for (addrinfo* it = results; it != nullptr; it = it->ai_next) {
    if (it->ai_family == AF_INET && it->ai_addrlen >= sizeof(sockaddr_in)) {
      sockaddr_in v4{};
      std::memcpy(&v4, it->ai_addr, sizeof v4);
      out.push_back(IpAddress::v4(ntohl(v4.sin_addr.s_addr)));
    } else if (it->ai_family == AF_INET6 && it->ai_addrlen >= sizeof(sockaddr_in6)) {
      sockaddr_in6 v6{};
      std::memcpy(&v6, it->ai_addr, sizeof v6);
      std::array<std::uint8_t, 16> bytes{};
      std::memcpy(bytes.data(), &v6.sin6_addr, 16);
      out.push_back(IpAddress::v6(bytes));
    }
  }
  freeaddrinfo(results);
  if (out.empty()) throw TransportError(TransportErrorCode::cannotResolveHost);
  std::vector<IpAddress> unique;
  for (const auto& address : out) {
    if (std::find(unique.begin(), unique.end(), address) == unique.end()) unique.push_back(address);
  }
  return unique;
}

void StaticHostResolver::set(const std::string& host, std::vector<IpAddress> addresses) {
  std::lock_guard lock(mutex_);
  table_[asciiLowercase(host)] = std::move(addresses);
}

std::vector<IpAddress> StaticHostResolver::resolve(const std::string& host) {
  std::lock_guard lock(mutex_);
  ++lookups_;
  auto it = table_.find(asciiLowercase(host));
  if (it == table_.end() || it->second.empty()) throw TransportError(TransportErrorCode::cannotResolveHost);
  return it->second;
}

int StaticHostResolver::lookups() const {
  std::lock_guard lock(mutex_);
  return lookups_;
}

}  // namespace orlune
