#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace orlune {

class Connection;

// Checkpoints the write-ahead log of one database file on a thread and a
// connection of its own, so that copying the log back into the file never
// runs on the writing caller (SQLite's automatic checkpoint does, at the
// commit that crosses its threshold).
//
// attach() turns the automatic checkpoint of the writer off and watches its
// commits: after a commit that leaves the log at kThresholdPages pages or
// more, the thread runs a PASSIVE checkpoint, which neither waits for nor
// blocks the writer and readers. The writer restarts the log from its start
// at its next write once everything in it has been copied back.
class WalCheckpointer {
 public:
  static constexpr int kThresholdPages = 1000;  // SQLite's own default

  // Opens its connection to the file at path; throws SqlError.
  explicit WalCheckpointer(const std::filesystem::path& path);
  // Stops the thread after the checkpoint it is running, if any.
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // Watches the writer's commits. The writer must outlive this object or be
  // detached first.
  void attach(Connection& writer);
  void detach(Connection& writer);
  // Any thread, without waiting: one checkpoint runs soon on the thread,
  // however short the log (what is left for the writer's close to copy
  // back and sync, when nothing is written after it).
  void checkpointSoon();

  // Diagnostics and tests: checkpoints run, and whether one ever ran on the
  // thread that asks.
  std::uint64_t checkpointsRun() const;
  bool ranOnThread(std::thread::id thread) const;

 private:
  static int onCommit(void* self, sqlite3* db, const char* schema, int pages);
  void run();

  std::unique_ptr<Connection> connection_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stopping_ = false;
  std::uint64_t checkpoints_ = 0;
  std::thread::id checkpointThread_;
  std::thread thread_;
};

}  // namespace orlune
