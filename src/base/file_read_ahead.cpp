#include "base/file_read_ahead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "base/thread_priority.h"

namespace orlune {

FileReadAhead::FileReadAhead(std::filesystem::path file) {
  thread_ = std::thread([this, file = std::move(file)] {
    // Behind what the user waits for, on the processor and on the disk.
    runThisThreadInTheBackground(BackgroundPriority::low);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
      std::vector<char> slice(static_cast<std::size_t>(kSliceBytes));
      for (off_t offset = 0; !stop_.load();) {
        const ssize_t got = ::pread(fd, slice.data(), slice.size(), offset);
        if (got <= 0) break;  // the end, or a read error: the reads go to the disk as before
        offset += got;
        read_.fetch_add(got);
      }
    }
    ::close(fd);
  });
}

FileReadAhead::~FileReadAhead() {
  stop_ = true;
  wait();
}

void FileReadAhead::wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace orlune
