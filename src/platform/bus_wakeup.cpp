#include "platform/bus_wakeup.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>

namespace orlune {
namespace {

std::uint64_t monotonicMicroseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1'000;
}

// poll's timeout for `limit`, rounded up so that a wait never ends before it.
int pollTimeout(std::optional<std::chrono::microseconds> limit) {
  if (!limit) return -1;
  if (limit->count() <= 0) return 0;
  const auto ms = (limit->count() + 999) / 1'000;
  return ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(ms);
}

}  // namespace

BusWakeup::BusWakeup() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

BusWakeup::~BusWakeup() {
  if (fd_ >= 0) ::close(fd_);
}

void BusWakeup::ring() {
  if (fd_ < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(fd_, &one, sizeof one);
}

bool BusWakeup::wait(sd_bus* bus, std::optional<std::chrono::microseconds> limit) {
  if (!bus) return waitFor(-1, 0, limit);
  const int busFd = sd_bus_get_fd(bus);
  const int events = sd_bus_get_events(bus);
  // A closed or broken bus: the caller's next process finds out.
  if (busFd < 0 || events < 0) return true;
  // A reply or message the bus waits for may fall due before the limit.
  std::uint64_t due = 0;
  if (sd_bus_get_timeout(bus, &due) >= 0 && due != std::numeric_limits<std::uint64_t>::max()) {
    const std::uint64_t now = monotonicMicroseconds();
    const auto untilDue = std::chrono::microseconds(due > now ? static_cast<std::int64_t>(due - now) : 0);
    if (!limit || untilDue < *limit) limit = untilDue;
  }
  return waitFor(busFd, static_cast<short>(events), limit);
}

bool BusWakeup::sleep(std::chrono::milliseconds span) { return waitFor(-1, 0, span); }

bool BusWakeup::waitFor(int busFd, short busEvents, std::optional<std::chrono::microseconds> limit) {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {busFd, busEvents, 0}};
  const nfds_t count = busFd >= 0 ? 2 : 1;
  int ready = 0;
  do {
    ready = ::poll(fds, count, pollTimeout(limit));
  } while (ready < 0 && errno == EINTR);
  if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
    std::uint64_t rings = 0;
    [[maybe_unused]] const auto taken = ::read(fd_, &rings, sizeof rings);
    return false;
  }
  return true;
}

}  // namespace orlune
