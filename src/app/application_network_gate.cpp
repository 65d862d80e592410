#include "app/application_network_gate.h"

#include "base/clock.h"
#include "services/curl_http_transport.h"
#include "services/host_resolver.h"
#include "services/persistent_egress_ledger.h"
#include "services/public_suffix_list.h"
#include "services/shared_fetches.h"

namespace orlune {

NetworkGate makeApplicationNetworkGate(DatabaseQueue& database) {
  auto ledger = std::make_shared<PersistentEgressLedger>(database);
  const auto continuousNow = [] {
    return std::chrono::nanoseconds(std::chrono::milliseconds(SystemClock().monotonicMs()));
  };
  const auto wallNow = [] { return std::chrono::system_clock::now(); };
  NetworkGate::Dependencies dependencies;
  dependencies.ledger = ledger;
  dependencies.transport = std::make_shared<CurlHttpTransport>();
  dependencies.sharedFetches = std::make_shared<SharedFetches>(ledger, continuousNow, wallNow);
  dependencies.registrableDomain = defaultRegistrableDomain();
  dependencies.resolver = std::make_shared<SystemHostResolver>();
  dependencies.now = wallNow;
  return NetworkGate(std::move(dependencies));
}

}  // namespace orlune
