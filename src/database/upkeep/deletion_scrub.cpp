#include "database/upkeep/deletion_scrub.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "database/meta_table.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/erase_all_data.h"

namespace orlune {

namespace fs = std::filesystem;

namespace {

// How long a checkpoint is tried again while it finds another one running.
constexpr auto kCheckpointPatience = std::chrono::seconds(5);
constexpr auto kCheckpointRetryPause = std::chrono::milliseconds(10);

// True when the checkpoint completed, false when it was busy.
bool truncatingCheckpoint(DatabaseQueue& database) {
  return database.writeWithoutTransaction([](Connection& connection) {
    bool complete = false;
    connection.forEach("PRAGMA wal_checkpoint(TRUNCATE)", {},
                       [&](const Row& row) { complete = row.value(0) == SqlValue{std::int64_t{0}}; });
    return complete;
  });
}

}  // namespace

bool checkpointDeletedContent(DatabaseQueue& database) {
  // The background checkpointer may be copying the same log (a large
  // deletion's commit wakes it): this checkpoint then finds it busy at once,
  // and is tried again until that one is done. Readers keep it busy after
  // its own wait (the busy timeout), which outlasts the patience.
  const auto deadline = std::chrono::steady_clock::now() + kCheckpointPatience;
  try {
    while (!truncatingCheckpoint(database)) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(kCheckpointRetryPause);
    }
    return true;
  } catch (...) {
    return false;
  }
}

ErasedFreePages dropErasedFreePages(DatabaseQueue& database) {
  try {
    const bool marked = database.read(
        [](Connection& connection) { return readMetaValue(connection, kErasedFreePagesKey).has_value(); });
    if (!marked) return ErasedFreePages::noneLeft;
    database.writeWithoutTransaction([](Connection& connection) { connection.execute("VACUUM"); });
    database.write([](Connection& connection) { deleteMetaValue(connection, kErasedFreePagesKey); });
    return ErasedFreePages::dropped;
  } catch (...) {
    return ErasedFreePages::failed;
  }
}

bool scrubErasedContent(DatabaseQueue& database) {
  const bool dropped = dropErasedFreePages(database) != ErasedFreePages::failed;
  return checkpointDeletedContent(database) && dropped;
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

namespace {

// Removes a file or a link itself (never what a link points to); folders stay.
bool removeFileEntry(const fs::path& file) {
  std::error_code ec;
  const auto status = fs::symlink_status(file, ec);
  if (ec || status.type() == fs::file_type::not_found || status.type() == fs::file_type::directory)
    return false;
  return fs::remove(file, ec) && !ec;
}

}  // namespace

std::size_t deleteAvatarFiles(const fs::path& avatarDirectory, const std::vector<std::string>& paths) {
  std::size_t deleted = 0;
  for (const auto& path : paths) {
    if (!isInsideAvatarDirectory(avatarDirectory, path)) continue;
    if (removeFileEntry(fs::path(path).lexically_normal())) ++deleted;
  }
  return deleted;
}

namespace {

// The folder with its links resolved; empty when it does not exist.
fs::path resolvedFolder(const fs::path& folder) {
  std::error_code ec;
  if (folder.empty() || !folder.is_absolute()) return {};
  fs::path resolved = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(resolved, ec) || ec) return {};
  return resolved;
}

bool isStrictlyInside(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (i == inner.end() || *i != *o) return false;
  }
  return i != inner.end();
}

std::size_t deleteEntriesDirectlyInside(const fs::path& folder, const std::vector<std::string>& paths) {
  std::size_t deleted = 0;
  for (const auto& path : paths) {
    if (path.empty() || path.find('\0') != std::string::npos) continue;
    const fs::path candidate = fs::path(path).lexically_normal();
    if (!candidate.is_absolute() || !candidate.has_filename()) continue;
    const fs::path name = candidate.filename();
    if (name == "." || name == "..") continue;
    if (resolvedFolder(candidate.parent_path()) != folder) continue;
    if (removeFileEntry(folder / name)) ++deleted;
  }
  return deleted;
}

}  // namespace

std::size_t deleteErasedFiles(const ErasedFileFolders& folders, const EraseOutcome& outcome) {
  const fs::path data = resolvedFolder(folders.dataFolder);
  if (data.empty()) return 0;
  std::size_t deleted = 0;
  for (const auto& [folder, paths] :
       {std::pair{folders.avatars, &outcome.avatarPaths}, std::pair{folders.icons, &outcome.iconPaths}}) {
    const fs::path resolved = resolvedFolder(folder);
    if (resolved.empty() || !isStrictlyInside(resolved, data)) continue;
    deleted += deleteEntriesDirectlyInside(resolved, *paths);
  }
  return deleted;
}

}  // namespace orlune
