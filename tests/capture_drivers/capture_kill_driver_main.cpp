// The capture engine in a process of its own, for the kill test: runs until
// it is killed, reporting on standard output.
//
// Usage: capture_kill_driver <database file> <seed>

#include <cstdlib>
#include <iostream>

#include "capture/engine/capture_kill_driver.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: capture_kill_driver <database file> <seed>\n";
    return 2;
  }
  orlune::testing::runCaptureKillDriver(
      argv[1], static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)), STDOUT_FILENO);
}
