#include "platform/session_bus_presence.h"

#include <systemd/sd-bus.h>

#include <stop_token>
#include <thread>
#include <utility>

#include "platform/bus_connection.h"
#include "platform/bus_wakeup.h"

namespace orlune {

struct SessionBusPresence::State {
  Options options;
  sd_bus* bus = nullptr;  // on the thread once started
  BusWakeup wakeup;
  std::jthread thread;

  ~State() {
    thread = {};
    close();
  }

  bool connect() {
    int r = openBusConnection(&bus, options.busAddress);
    if (r < 0) close();
    return r >= 0;
  }

  void close() {
    if (bus) sd_bus_flush_close_unref(bus);
    bus = nullptr;
  }

  void run(std::stop_token stop) {
    const std::stop_callback ringOnStop(stop, [this] { wakeup.ring(); });
    while (!stop.stop_requested()) {
      if (!bus) {
        wakeup.sleep(options.retry);
        if (stop.stop_requested() || !connect()) continue;
        if (options.onChange) options.onChange(true);
        continue;
      }
      int r = 0;
      while ((r = sd_bus_process(bus, nullptr)) > 0) {
      }
      if (r < 0 || sd_bus_is_open(bus) <= 0) {
        close();
        if (options.onChange) options.onChange(false);
        continue;
      }
      wakeup.wait(bus);
    }
  }
};

SessionBusPresence::SessionBusPresence(std::unique_ptr<State> state) : state_(std::move(state)) {}

SessionBusPresence::~SessionBusPresence() = default;

std::unique_ptr<SessionBusPresence> SessionBusPresence::start(Options options) {
  auto state = std::make_unique<State>();
  state->options = std::move(options);
  if (!state->connect()) return nullptr;
  auto* raw = state.get();
  state->thread = std::jthread([raw](std::stop_token stop) { raw->run(stop); });
  return std::unique_ptr<SessionBusPresence>(new SessionBusPresence(std::move(state)));
}

}  // namespace orlune
