// Dies the way its first argument says, with the real crash handler
// installed into the folder of its second argument:
//   crash_helper segv|abort-exception|bus|overflow|clean <folder> [<scratch file>]
#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "crash_helper_faults.h"
#include "platform/crash_handler.h"

namespace {

void runOnNamedThread(const char* name, void (*body)()) {
  std::thread worker([name, body] {
    pthread_setname_np(pthread_self(), name);
    body();
  });
  worker.join();
}

std::string scratchFile;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  if (argc > 3) scratchFile = argv[3];
  auto handler = orlune::CrashHandler::install(argv[2], {"1.2.3", "45"});
  if (!handler) return 3;
  std::printf("%s\n", handler->recordPath().c_str());
  std::fflush(stdout);
  if (mode == "segv") {
    runOnNamedThread("crash-worker", [] { crashHelperWriteThroughNull(); });
  } else if (mode == "abort-exception") {
    runOnNamedThread("thrower", [] { crashHelperThrow("cannot open /home/jane/secret.txt"); });
  } else if (mode == "bus") {
    crashHelperReadTruncatedMapping(scratchFile.c_str());
  } else if (mode == "overflow") {
    crashHelperRecurse(0);
  } else if (mode != "clean") {
    return 2;
  }
  return 0;
}
