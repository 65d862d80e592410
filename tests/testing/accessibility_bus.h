#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "testing/desktop_services.h"
#include "testing/temp_dir.h"

namespace orlune::testing {

// Asks `condition` every 50 ms until it holds or `timeout` has passed; what
// it says last.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::seconds(15));

// The lines of a text file (none when it cannot be read).
std::vector<std::string> readLines(const std::filesystem::path& file);

// What the accessibility tree dump (tests/testing/accessibility_tree_dump.py)
// prints in `mode` ("named", "tree", "all", "focusable", "actions",
// "buttons", ...) for the program `pid`, asked again until `done` holds of it
// or `timeout` has passed: the last output either way. `environment` reaches
// the desktop: DISPLAY, DBUS_SESSION_BUS_ADDRESS and the accessibility bus's
// HOME.
std::string accessibilityDump(const std::string& mode, int pid,
                              const std::map<std::string, std::string>& environment,
                              const std::function<bool(const std::string&)>& done,
                              std::chrono::milliseconds timeout = std::chrono::seconds(15));

// The session's accessibility bus (at-spi2-core's launcher) on a private
// session bus, switched on, with a home folder of its own for the programs
// that use it. Skipped tests say why through `unavailable()`.
class TestAccessibilityBus {
 public:
  TestAccessibilityBus(const std::string& sessionAddress, const std::string& display);
  TestAccessibilityBus(const TestAccessibilityBus&) = delete;
  TestAccessibilityBus& operator=(const TestAccessibilityBus&) = delete;

  bool available() const { return unavailable_.empty(); }
  const std::string& unavailable() const { return unavailable_; }
  const std::filesystem::path& home() const { return home_.path(); }
  // The accessibility bus itself.
  const std::string& address() const { return address_; }

 private:
  TempDir home_;
  ChildProcess process_;
  std::string address_;
  std::string unavailable_;
};

}  // namespace orlune::testing
