#include "base/private_folders.h"

#include <sys/stat.h>

#include <cerrno>

namespace orlune {

bool createPrivateFolders(const std::filesystem::path& folder, std::error_code& error) {
  error.clear();
  if (folder.empty()) {
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  const std::filesystem::path whole = folder.lexically_normal();
  std::filesystem::path prefix;
  for (const auto& part : whole) {
    prefix /= part;
    if (part.empty() || part == "." || part == "/") continue;
    if (::mkdir(prefix.c_str(), 0700) == 0) {
      // The umask may have taken the owner's bits too.
      ::chmod(prefix.c_str(), 0700);
      continue;
    }
    const int failure = errno;
    struct stat info {};
    if (failure == EEXIST && ::stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    error = std::error_code(failure == EEXIST ? ENOTDIR : failure, std::generic_category());
    return false;
  }
  return true;
}

void createPrivateFolders(const std::filesystem::path& folder) {
  std::error_code error;
  if (!createPrivateFolders(folder, error)) {
    throw std::filesystem::filesystem_error("cannot create folder", folder, error);
  }
}

}  // namespace orlune
