#include "base/file_writing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace orlune {

bool writeAllBytes(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

namespace {

// Writes the bytes into a flushed temporary beside the target, then lets
// `place` give it the target's name; the temporary is removed on any failure.
template <class Place>
bool writeThroughTemporary(const std::filesystem::path& target, std::string_view bytes, mode_t mode,
                           Place place) {
  std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, mode) == 0;
  ok = ok && writeAllBytes(fd, bytes);
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && place(temporary.c_str(), target.c_str());
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

// Gives the temporary the target's name unless that name is taken.
bool renameWithoutReplacing(const char* temporary, const char* target) {
  if (::renameat2(AT_FDCWD, temporary, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a hard link fails as well when the
  // name is taken.
  if (::link(temporary, target) != 0) return false;
  ::unlink(temporary);
  return true;
}

bool flushFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, mode_t mode) {
  return writeThroughTemporary(target, bytes, mode, [](const char* temporary, const char* name) {
    return std::rename(temporary, name) == 0;
  });
}

bool writeNewFileAtomically(const std::filesystem::path& target, std::string_view bytes, mode_t mode) {
  if (!writeThroughTemporary(target, bytes, mode, renameWithoutReplacing)) return false;
  // The new name is there; a folder that cannot be flushed leaves it in place.
  flushFolder(target.parent_path());
  return true;
}

}  // namespace orlune
