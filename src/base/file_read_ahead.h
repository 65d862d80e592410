#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <thread>

namespace orlune {

// Reads a whole file once, from its start to its end, on a thread of its
// own at a low priority, so that what is read later at scattered places (a
// database's pages) is found in the page cache instead of waiting for the
// disk page by page. One slice at a time is asked of the disk, so that the
// reads others wait for are never queued behind the whole file. Nothing is
// written; a file that cannot be opened is left alone and a symlink is not
// followed. The destructor stops the reading at the next slice and waits for
// it. One owner: wait() is not called from two threads at once.
class FileReadAhead {
 public:
  static constexpr std::int64_t kSliceBytes = 1024 * 1024;

  explicit FileReadAhead(std::filesystem::path file);
  ~FileReadAhead();
  FileReadAhead(const FileReadAhead&) = delete;
  FileReadAhead& operator=(const FileReadAhead&) = delete;

  // Waits until the whole file was read, or the reading stopped.
  void wait();
  // How many bytes were read so far.
  std::int64_t bytesRead() const { return read_.load(); }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> read_{0};
  std::thread thread_;
};

}  // namespace orlune
