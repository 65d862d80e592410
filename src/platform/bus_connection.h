#pragma once

#include <systemd/sd-bus.h>

#include <optional>
#include <string>

namespace orlune {

// Which bus a connection without an address of its own goes to.
enum class DefaultBus { session, system };

// Opens a client connection to `address` when given, else to the user's
// session bus (or the system bus). Returns sd-bus's result; on failure
// `*bus` is null and nothing is left open.
int openBusConnection(sd_bus** bus, const std::optional<std::string>& address,
                      DefaultBus fallback = DefaultBus::session);

}  // namespace orlune
