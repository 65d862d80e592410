#pragma once

namespace orlune {

// The desktop-calendar bridge: a process of the app's own that talks to the
// desktop's calendar service (Evolution Data Server) for it, so the
// service's libraries, their main loop and whatever the service does wrong
// stay out of the app. It answers the requests of eds_wire.h that arrive on
// standard input, one at a time, on standard output, and sends notices of
// changes between them. It ends when standard input closes.
//
// Before it does anything it bounds itself: it dies with the thread that
// started it, keeps no descriptor it inherited beyond the three standard
// ones, dumps no core, and limits its address space to what the command
// line asks (--parent=<pid> --address-space=<bytes>; other arguments are
// ignored). The app kills it at a request's deadline.
//
// Returns the exit status.
int runEdsBridgeProgram(int argc, char** argv);

}  // namespace orlune
