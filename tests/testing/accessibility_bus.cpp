#include "testing/accessibility_bus.h"

#include "testing/tree_paths/tree_paths.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace orlune::testing {

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

std::vector<std::string> readLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string accessibilityDump(const std::string& mode, int pid,
                              const std::map<std::string, std::string>& environment,
                              const std::function<bool(const std::string&)>& done, std::chrono::milliseconds timeout) {
  const TempDir folder;
  const auto out = folder / "dump.txt";
  const std::string command = "/usr/bin/python3 " + std::string(ORLUNE_ACCESSIBILITY_DUMP_SCRIPT) + " " + mode + " " +
                              std::to_string(pid) + " > " + out.string() + " 2>&1";
  std::string text;
  eventually(
      [&] {
        auto shell = ChildProcess::start({"/bin/sh", "-c", command}, environment);
        shell.wait(std::chrono::seconds(20));
        std::ifstream in(out);
        text.assign(std::istreambuf_iterator<char>(in), {});
        return done(text);
      },
      timeout);
  return text;
}

TestAccessibilityBus::TestAccessibilityBus(const std::string& sessionAddress, const std::string& display) {
  const std::string launcher = "/usr/libexec/at-spi-bus-launcher";
  if (::access(launcher.c_str(), X_OK) != 0) {
    unavailable_ = "at-spi2-core (the accessibility bus launcher) is not installed";
    return;
  }
  process_ =
      ChildProcess::start({launcher, "--launch-immediately"}, {{"DBUS_SESSION_BUS_ADDRESS", sessionAddress},
                                                               {"DISPLAY", display},
                                                               {"HOME", home_.path().string()},
                                                               {"XDG_RUNTIME_DIR", home_.path().string()}});
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) {
    unavailable_ = "no D-Bus client for the session bus";
    return;
  }
  sd_bus_set_address(bus, sessionAddress.c_str());
  sd_bus_set_bus_client(bus, 1);
  const bool enabled = sd_bus_start(bus) >= 0 && eventually([&] {
                         sd_bus_error error = SD_BUS_ERROR_NULL;
                         const int r = sd_bus_set_property(bus, "org.a11y.Bus", "/org/a11y/bus",
                                                           "org.a11y.Status", "IsEnabled", &error, "b", 1);
                         sd_bus_error_free(&error);
                         return r >= 0;
                       });
  if (enabled) {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const char* address = nullptr;
    if (sd_bus_call_method(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", &error, &reply,
                           "") >= 0 &&
        sd_bus_message_read(reply, "s", &address) >= 0 && address != nullptr) {
      address_ = address;
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
  }
  sd_bus_flush_close_unref(bus);
  if (!enabled) unavailable_ = "the accessibility bus launcher did not start";
}

}  // namespace orlune::testing
