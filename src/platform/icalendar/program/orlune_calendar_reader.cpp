// The calendar reader process of Orlune: reads the iCalendar files the app
// names and answers with their events, under limits of time and memory the
// app sets and enforces (see icalendar/calendar_reader_program.h).

#include <unistd.h>

#include "platform/icalendar/calendar_reader_program.h"

int main(int argc, char** argv) {
  // _exit: nothing of the process outlives the answer, so no exit handler
  // (nor a leak report of a sanitizer build) needs to run.
  ::_exit(orlune::runCalendarReaderProgram(argc, argv));
}
