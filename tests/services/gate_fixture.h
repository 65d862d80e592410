#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "services/fake_http_transport.h"
#include "services/host_resolver.h"
#include "services/in_memory_egress_ledger.h"
#include "services/network_gate.h"
#include "services/public_suffix_list.h"
#include "services/shared_fetches.h"

namespace orlune::testing {

// A gate over a fake transport, a fixed resolver, an in-memory ledger and
// hand-moved clocks.
class GateFixture : public ::testing::Test {
 protected:
  GateFixture() {
    resolver->set("example.com", {address("93.184.216.34")});
    resolver->set("www.example.com", {address("93.184.216.35")});
    resolver->set("other.org", {address("1.0.0.1")});
    resolver->set("cdn.example.net", {address("151.101.1.1"), address("2a04:4e42::1")});
    resolver->set("rebound.com", {address("127.0.0.1")});
    resolver->set("mixed.com", {address("1.1.1.1"), address("10.0.0.1")});
    resolver->set("tailnet.com", {address("100.101.102.103")});
    resolver->set("v6private.com", {address("fd00::5")});
    rules.exact = {"com", "org", "net", "co.uk", "uk"};
    gate = makeGate({});
  }

  static IpAddress address(const char* text) { return *parseIpAddress(text); }

  NetworkGate makeGate(AddressPolicy policy, std::shared_ptr<HttpTransport> over = nullptr) {
    fetches = std::make_shared<SharedFetches>(
        ledger, [this] { return continuousNow; }, [this] { return wallNow; });
    NetworkGate::Dependencies deps;
    deps.ledger = ledger;
    deps.transport = over ? over : std::static_pointer_cast<HttpTransport>(transport);
    deps.sharedFetches = fetches;
    auto sharedRules = std::make_shared<PublicSuffixRules>(rules);
    deps.registrableDomain = [sharedRules](std::string_view host) {
      return registrableDomain(host, *sharedRules);
    };
    deps.resolver = resolver;
    deps.addressPolicy = std::move(policy);
    deps.now = [this] { return wallNow; };
    return NetworkGate(std::move(deps));
  }

  std::vector<std::pair<std::string, std::int64_t>> recordedHosts() const {
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const auto& record : ledger->entries()) out.emplace_back(record.host, record.bytesReceived);
    return out;
  }

  std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
  std::shared_ptr<StaticHostResolver> resolver = std::make_shared<StaticHostResolver>();
  std::shared_ptr<InMemoryEgressLedger> ledger = std::make_shared<InMemoryEgressLedger>(1000);
  std::shared_ptr<SharedFetches> fetches;
  PublicSuffixRules rules;
  std::chrono::nanoseconds continuousNow{std::chrono::hours(1)};
  std::chrono::system_clock::time_point wallNow{std::chrono::milliseconds(1'700'000'000'000)};
  NetworkGate gate{NetworkGate::Dependencies{}};
};

}  // namespace orlune::testing
