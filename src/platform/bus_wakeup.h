#pragma once

#include <systemd/sd-bus.h>

#include <chrono>
#include <optional>

namespace orlune {

// What ends a bus thread's wait: the bus having something to read or a call
// of its own falling due, or a ring from any other thread (the thread being
// stopped). A thread that waits on it sleeps until one of them happens, with
// no short timeout to wake it only to look at a stop flag.
class BusWakeup {
 public:
  BusWakeup();
  ~BusWakeup();
  BusWakeup(const BusWakeup&) = delete;
  BusWakeup& operator=(const BusWakeup&) = delete;

  // Ends the current wait, or the next one when none is under way.
  void ring();

  // Waits until `bus` has something to process, the wake-up rings or
  // `limit` passes (no limit: until one of the others). A ring is used up
  // by the wait it ends. Returns false when it was rung.
  bool wait(sd_bus* bus, std::optional<std::chrono::microseconds> limit = std::nullopt);

  // Sleeps for `span` or until rung; false when rung.
  bool sleep(std::chrono::milliseconds span);

 private:
  bool waitFor(int busFd, short busEvents, std::optional<std::chrono::microseconds> limit);

  int fd_ = -1;
};

}  // namespace orlune
