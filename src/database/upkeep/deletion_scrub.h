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

// What dropErasedFreePages found and did.
enum class ErasedFreePages { noneLeft, dropped, failed };

// After an erase has committed, which leaves the pages it freed unwritten and
// says so in meta (see eraseAllData): rebuilds the file without its free
// pages (VACUUM), then removes the mark. The rebuilt file is as large as
// what it still holds; the pages dropped leave the file itself with the next
// complete checkpoint. Without the mark it does nothing (noneLeft). Readers
// with a transaction open keep reading the database as it was. failed: the
// VACUUM or the removal of the mark did not complete; the mark stays, so
// the next call, or the next open of the database, tries again. Never
// throws.
ErasedFreePages dropErasedFreePages(DatabaseQueue& database);

// What the app runs once an erase has committed: dropErasedFreePages, then
// checkpointDeletedContent. True when both completed, so that nothing the
// erase removed is left in the file or its log. Never throws.
bool scrubErasedContent(DatabaseQueue& database);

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
