#include "base/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace orlune {
namespace {

std::optional<std::filesystem::path> absoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path p(value);
  // The XDG rules ignore relative paths.
  if (!p.is_absolute()) return std::nullopt;
  return p;
}

std::optional<std::filesystem::path> homeFromPasswd() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr ||
      result->pw_dir == nullptr || *result->pw_dir == '\0') {
    return std::nullopt;
  }
  return std::filesystem::path(result->pw_dir);
}

}  // namespace

UserFolders UserFolders::fromEnvironment() {
  UserFolders folders;
  folders.home = absoluteEnv("HOME");
  if (!folders.home) folders.home = homeFromPasswd();
  folders.applicationSupport = absoluteEnv("XDG_DATA_HOME");
  if (!folders.applicationSupport && folders.home) {
    folders.applicationSupport = *folders.home / ".local" / "share";
  }
  folders.cache = absoluteEnv("XDG_CACHE_HOME");
  if (!folders.cache && folders.home) folders.cache = *folders.home / ".cache";
  return folders;
}

}  // namespace orlune
