#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/icalendar/icalendar_wire.h"

namespace orlune {

// The calendar reader program (icalendar/calendar_reader_program.h) as a
// child process of the app: started with posix_spawn (never a fork of the
// app itself), fed one request and read frame by frame against deadlines.
// Every wait also watches a cancel descriptor and the child's resident
// memory; the child is killed and reaped when this object goes.
//
// One thread uses an object at a time; the cancel descriptor is how other
// threads stop it at once.
class CalendarReaderProcess {
 public:
  // How often the child's resident size is read while it works.
  static constexpr std::chrono::milliseconds kBusyMemoryCheckInterval{50};

  struct Limits {
    std::uint64_t cpuSeconds = 0;         // the child's own CPU limit (a backstop)
    std::uint64_t addressSpaceBytes = 0;  // the child's own address-space limit
    std::uint64_t residentBytes = 0;      // killed above this resident size (0: no watch)
  };

  enum class Wait {
    frame,     // a frame arrived
    timedOut,  // the deadline passed first
    ended,     // the child closed its output (or died)
    cancelled,
    overMemory,  // killed: its resident size passed the limit
    broken,      // the stream made no sense
    woken,       // the wake descriptor became readable while waiting for a frame
  };

  // The program started with the limits; null when it could not be
  // started. `cancelFd` (may be -1) is readable once the read must stop.
  static std::unique_ptr<CalendarReaderProcess> start(const std::filesystem::path& program,
                                                      const Limits& limits, int cancelFd);
  ~CalendarReaderProcess();
  CalendarReaderProcess(const CalendarReaderProcess&) = delete;
  CalendarReaderProcess& operator=(const CalendarReaderProcess&) = delete;

  // Writes all of bytes before the deadline; anything else than `frame`
  // means it was not written whole.
  Wait send(std::string_view bytes, std::chrono::steady_clock::time_point deadline);
  // The next frame, or why there is none.
  Wait next(IcalendarFrame& frame, std::chrono::steady_clock::time_point deadline);
  // Kills and reaps the child (nothing when already done).
  void kill();
  // A descriptor that ends a wait for the next frame (not a send) with
  // `woken` once it is readable, for an owner with more than the child to
  // listen to; -1: none.
  void setWakeFd(int fd) { wakeFd_ = fd; }
  // How often the child's resident size is read while a wait goes on
  // (kBusyMemoryCheckInterval unless set); whatever the interval, it is read
  // again within kBusyMemoryCheckInterval of the child writing anything. An
  // owner whose child sits waiting for news of its own sets a long one, so
  // the wait sleeps until the child speaks.
  void setMemoryCheckInterval(std::chrono::milliseconds interval);

  // The lines the child wrote to its standard error so far (each cut to 200
  // bytes; at most 100 lines are kept), taken away.
  std::vector<std::string> takeErrorLines();

 private:
  CalendarReaderProcess(pid_t pid, int channel, int errors, int cancelFd, std::uint64_t residentBytes);
  bool overMemory();
  void readErrors();
  Wait wait(short events, std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int channel_ = -1;  // the child's standard input and output
  int errors_ = -1;   // the child's standard error
  int cancelFd_ = -1;
  int wakeFd_ = -1;
  std::uint64_t residentBytes_ = 0;
  std::chrono::milliseconds memoryCheckInterval_ = kBusyMemoryCheckInterval;
  std::chrono::steady_clock::time_point lastMemoryCheck_{};
  std::chrono::steady_clock::time_point nextMemoryCheck_{};
  IcalendarFrameSplitter splitter_;
  bool outputEnded_ = false;
  std::string errorText_;
  std::vector<std::string> errorLines_;
};

// The reader program beside the running executable.
std::filesystem::path defaultCalendarReaderProgram();

}  // namespace orlune
