#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace orlune {

// Records the fatal signals of this process (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGABRT, SIGTRAP, SIGSYS) into a crash record that the next
// launch turns into a crash summary.
//
// Installed first thing at launch: it makes the record's file in the given
// folder (owner-only, locked for the life of the process so no other run
// takes it), an alternate signal stack for the installing thread (so a
// stack overflow there is recorded too) and the handlers. The handler uses
// only async-signal-safe calls: it writes the signal, the time, the thread's
// name, the return addresses and a copy of /proc/self/maps into the file
// opened here, then restores the default action and raises the signal
// again, so the exit status and any core dump are those of the crash
// itself. An uncaught exception's message is kept in a buffer reserved here
// before the process aborts, and the SIGABRT record carries it.
//
// One handler at a time. Destroying it restores the previous handlers and
// removes its unused file.
class CrashHandler {
 public:
  struct Identity {
    std::string_view version;  // at most 31 bytes are kept
    std::string_view build;
  };

  // nullptr when a handler is installed already or the file cannot be made.
  static std::unique_ptr<CrashHandler> install(const std::filesystem::path& folder, Identity identity);
  ~CrashHandler();
  CrashHandler(const CrashHandler&) = delete;
  CrashHandler& operator=(const CrashHandler&) = delete;

  // The record this process writes when it crashes.
  const std::filesystem::path& recordPath() const { return path_; }

 private:
  explicit CrashHandler(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace orlune
