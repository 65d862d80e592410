#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "database/journal_place.h"

namespace orlune {

class Logger;
class MainExecutor;
class OrluneDatabase;
class RepeatingLoop;

// Watches that the journal's path still names the file the database holds.
// The file can be removed (its history then lives only in the open
// connection) or another file put in its place (a backup restored) while
// the app runs. Within one interval of that the watch stops writing into
// the lost file (never recreating or deleting anything at the path), and
// for a file put in its place copies what the database holds into a side
// copy beside it, so that nothing of the running session is lost; then it
// tells the user's side once, on the main executor.
class JournalWatch {
 public:
  struct Lost {
    JournalPlace place = JournalPlace::removed;
    std::filesystem::path journal;
    std::filesystem::path sessionCopy;  // replaced only: where the session's data went
    std::string copyError;              // replaced only: why the copy could not be made
    bool operator==(const Lost&) const = default;
  };

  static constexpr std::chrono::milliseconds kInterval{2'000};

  JournalWatch(OrluneDatabase& database, MainExecutor& main, const Logger* logger,
               std::function<std::int64_t()> nowMs, std::function<void(const Lost&)> tell,
               std::chrono::milliseconds interval = kInterval);
  ~JournalWatch();
  JournalWatch(const JournalWatch&) = delete;
  JournalWatch& operator=(const JournalWatch&) = delete;

  // Starts the repeating check.
  void start();
  // One check now, on the caller's thread (the loop's body).
  void checkOnce();
  // What was found, once it was.
  std::optional<Lost> lost() const;

  // The choices, run off the main thread; each throws when it cannot be
  // done and leaves writes paused then. `finishCapture` writes what capture
  // holds and stops it (cause "quit") while writes go into the held file.
  //
  // Puts the removed journal back at its path from what the database holds
  // (only while nothing is at the path).
  void putBack(const std::function<void()>& finishCapture);
  // Brings the session's copy up to date before the app starts again on the
  // file put in the journal's place.
  void refreshSessionCopy(const std::function<void()>& finishCapture);

  // "journal-replaced-20240610-153012.db" beside the journal.
  static std::filesystem::path sessionCopyPath(const std::filesystem::path& journal, std::int64_t nowMs);

 private:
  void finishIntoHeldFile(const std::function<void()>& finishCapture);

  OrluneDatabase& database_;
  MainExecutor& main_;
  const Logger* logger_;
  std::function<std::int64_t()> nowMs_;
  std::function<void(const Lost&)> tell_;
  std::chrono::milliseconds interval_;
  mutable std::mutex mutex_;
  std::optional<Lost> lost_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<RepeatingLoop> loop_;
};

}  // namespace orlune
