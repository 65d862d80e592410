#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orlune {

class DatabaseQueue;
struct EraseOutcome;

// After a write that deleted recorded content has committed: copies the WAL
// into the file and truncates it (PRAGMA wal_checkpoint(TRUNCATE)), so the
// deleted rows cannot be read back from the journal. True when the
// checkpoint completed. While another checkpoint of the log is running it
// is tried again, for up to a few seconds; a failure, or readers still in
// the log after the busy timeout, give false, and the next one tries
// again. Never throws.
bool checkpointDeletedContent(DatabaseQueue& database);

// Deletes the avatar files of removed people: only paths that name an entry
// directly inside `avatarDirectory` (after resolving "." and ".."), and never
// a directory; a symbolic link is removed itself, not what it points to.
// Missing files and failures are skipped. Returns how many were deleted.
std::size_t deleteAvatarFiles(const std::filesystem::path& avatarDirectory,
                              const std::vector<std::string>& paths);

// Where the files an erase names may live: the avatar and icon folders,
// both inside the app's data folder.
struct ErasedFileFolders {
  std::filesystem::path dataFolder;
  std::filesystem::path avatars;
  std::filesystem::path icons;
};

// After an erase has committed: deletes the avatar and icon files it named.
// A path is deleted only when, its folders' links resolved, it names an
// entry directly inside the avatar folder (avatar paths) or the icon folder
// (icon paths), and that folder, resolved, lies inside the data folder; so a
// stored path never reaches a file elsewhere, nor the database beside them.
// A link is removed itself, never followed; directories are left. Missing
// files and failures are skipped. Returns how many were deleted.
std::size_t deleteErasedFiles(const ErasedFileFolders& folders, const EraseOutcome& outcome);

// True for a path that deleteAvatarFiles may delete (the file need not exist).
bool isInsideAvatarDirectory(const std::filesystem::path& avatarDirectory, const std::string& path);

}  // namespace orlune
