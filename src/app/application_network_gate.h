#pragma once

#include "services/network_gate.h"

namespace orlune {

class DatabaseQueue;

// The application's one gate to the network: the system's resolver and
// HTTP client, the public-suffix list, and every request recorded in the
// database's egress ledger (which the Privacy page lists).
NetworkGate makeApplicationNetworkGate(DatabaseQueue& database);

}  // namespace orlune
