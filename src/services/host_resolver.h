#pragma once

#include <map>
#include <mutex>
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
