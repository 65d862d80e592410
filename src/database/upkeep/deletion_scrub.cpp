#include "database/upkeep/deletion_scrub.h"

#include <system_error>

#include "database/sql/database_queue.h"

namespace orlune {

namespace fs = std::filesystem;

bool checkpointDeletedContent(DatabaseQueue& database) {
  try {
    return database.writeWithoutTransaction([](Connection& connection) {
      bool complete = false;
      connection.forEach("PRAGMA wal_checkpoint(TRUNCATE)", {},
                         [&](const Row& row) { complete = row.value(0) == SqlValue{std::int64_t{0}}; });
      return complete;
    });
  } catch (...) {
    return false;
  }
}

bool isInsideAvatarDirectory(const fs::path& avatarDirectory, const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos || avatarDirectory.empty()) return false;
  const fs::path candidate = fs::path(path).lexically_normal();
  if (!candidate.is_absolute() || !candidate.has_filename()) return false;
  const auto name = candidate.filename();
  if (name == "." || name == "..") return false;
  const fs::path folder = (avatarDirectory.lexically_normal() / "x").parent_path();  // no trailing "/"
  return folder.is_absolute() && candidate.parent_path() == folder;
}

std::size_t deleteAvatarFiles(const fs::path& avatarDirectory, const std::vector<std::string>& paths) {
  std::size_t deleted = 0;
  for (const auto& path : paths) {
    if (!isInsideAvatarDirectory(avatarDirectory, path)) continue;
    const fs::path file = fs::path(path).lexically_normal();
    std::error_code ec;
    const auto status = fs::symlink_status(file, ec);
    if (ec || status.type() == fs::file_type::not_found || status.type() == fs::file_type::directory)
      continue;
    if (fs::remove(file, ec) && !ec) ++deleted;
  }
  return deleted;
}

}  // namespace orlune
