#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "services/ip_address.h"

namespace orlune {

// Turns a host name into the addresses it stands for. Called from any thread.
class HostResolver {
 public:
  virtual ~HostResolver() = default;
  // Every address of the name; throws TransportError (cannotResolveHost) when
  // there is none.
  virtual std::vector<IpAddress> resolve(const std::string& host) = 0;
};

// Asks the resolver on a thread of its own and waits for its answer until
// the deadline, so a name server that never answers cannot stretch a
// request past its time. A lookup still running then is left to finish on
// its own and its answer is dropped; the thread holds everything it uses.
// Throws TransportError: timedOut at the deadline, cancelled when stop is
// requested first, or the resolver's own error.
std::vector<IpAddress> resolveBefore(std::shared_ptr<HostResolver> resolver, const std::string& host,
                                     std::chrono::steady_clock::time_point deadline,
                                     std::stop_token stop = {});

// The system's resolver (getaddrinfo), IPv4 and IPv6.
class SystemHostResolver final : public HostResolver {
 public:
  std::vector<IpAddress> resolve(const std::string& host) override;
};

// A fixed table, for tests; names compared in lower case. Counts lookups.
class StaticHostResolver final : public HostResolver {
 public:
  void set(const std::string& host, std::vector<IpAddress> addresses);
  std::vector<IpAddress> resolve(const std::string& host) override;
  int lookups() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<IpAddress>> table_;
  int lookups_ = 0;
};

}  // namespace orlune
