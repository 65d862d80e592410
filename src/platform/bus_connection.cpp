#include "platform/bus_connection.h"

namespace orlune {

int openBusConnection(sd_bus** bus, const std::optional<std::string>& address, DefaultBus fallback) {
  *bus = nullptr;
  int r = 0;
  if (address) {
    r = sd_bus_new(bus);
    if (r >= 0) r = sd_bus_set_address(*bus, address->c_str());
    if (r >= 0) r = sd_bus_set_bus_client(*bus, 1);
    if (r >= 0) r = sd_bus_start(*bus);
  } else {
    r = fallback == DefaultBus::session ? sd_bus_open_user(bus) : sd_bus_open_system(bus);
  }
  if (r < 0) *bus = sd_bus_flush_close_unref(*bus);
  return r;
}

}  // namespace orlune
