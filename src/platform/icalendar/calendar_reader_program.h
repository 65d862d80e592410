#pragma once

namespace orlune {

// The calendar reader process: reads one request (an IcalendarReadRequest
// frame) from standard input and answers it on standard output, frame by
// frame, reading the files it names with IcalendarFileReader.
//
// Before it reads anything it bounds itself: it dies with the thread that
// started it, keeps no descriptor it inherited beyond the three standard
// ones, writes no file and dumps no core, and limits its CPU time and
// address space to what the command line asks:
//   --parent=<pid> --cpu-seconds=<n> --address-space=<bytes>
// Messages of libraries on standard error are left to the app, which reads
// that stream.
//
// Returns the exit status (0 when every file was answered).
int runCalendarReaderProgram(int argc, char** argv);

}  // namespace orlune
