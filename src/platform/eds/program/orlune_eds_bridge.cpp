// The desktop-calendar bridge of Orlune: talks to the desktop's calendar
// service for the app (see eds/eds_bridge_program.h).

#include <unistd.h>

#include "platform/eds/eds_bridge_program.h"

int main(int argc, char** argv) {
  // _exit: nothing of the process outlives its input, so no exit handler
  // (nor a leak report of a sanitizer build) needs to run.
  ::_exit(orlune::runEdsBridgeProgram(argc, argv));
}
