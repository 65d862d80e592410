#include "platform/icalendar/helper_process_bounds.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

namespace orlune {
namespace {

bool argumentValue(std::string_view argument, std::string_view name, std::uint64_t& value) {
  if (argument.substr(0, name.size()) != name) return false;
  const auto text = argument.substr(name.size());
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

void setLimit(int resource, std::uint64_t value) {
  const rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
  ::setrlimit(resource, &limit);
}

}  // namespace

HelperProcessBounds helperProcessBounds(int argc, char** argv) {
  HelperProcessBounds bounds;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    std::uint64_t value = 0;
    if (argumentValue(argument, "--parent=", value)) bounds.parent = static_cast<long>(value);
    if (argumentValue(argument, "--cpu-seconds=", value)) bounds.cpuSeconds = value;
    if (argumentValue(argument, "--address-space=", value)) bounds.addressSpace = value;
  }
  return bounds;
}

void applyHelperProcessBounds(const HelperProcessBounds& bounds, bool noFileWrites) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (bounds.parent != 0 && ::getppid() != bounds.parent) ::_exit(3);
  ::close_range(3, ~0U, 0);
  setLimit(RLIMIT_CORE, 0);
  if (noFileWrites) setLimit(RLIMIT_FSIZE, 0);
  if (bounds.cpuSeconds != 0) {
    // The soft limit ends it with SIGXCPU, the hard one a second later with SIGKILL.
    const rlimit cpu{static_cast<rlim_t>(bounds.cpuSeconds), static_cast<rlim_t>(bounds.cpuSeconds + 1)};
    ::setrlimit(RLIMIT_CPU, &cpu);
  }
#if !defined(__SANITIZE_ADDRESS__)
  // The address sanitizer reserves terabytes of address space up front; the
  // app's watch of the resident size bounds such a build instead.
  if (bounds.addressSpace != 0) setLimit(RLIMIT_AS, bounds.addressSpace);
#endif
}

}  // namespace orlune
