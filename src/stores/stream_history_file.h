#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orlune {

class StreamHistoryCache;

// The streams' history a run kept (StreamHistoryCache), kept in a file of
// the user's cache folder for the next run of the same database: a launch
// that finds it reads only what changed since, instead of every stream's
// whole history. The file names the database it speaks of (its path, device
// and inode) and the build that wrote it (another build may attribute
// otherwise), and is written whole or not at all (a temporary file renamed
// into place), compressed, with a checksum of its content. Whatever it
// holds is used only as far as the revisions it was read at still match
// the database's (see StreamHistoryCache::restoreKept).
class StreamHistoryFile {
 public:
  // What a read found.
  enum class Read {
    restored,    // taken in
    absent,      // no file
    unreadable,  // damaged, cut short, of another layout or another machine
    foreign,     // of another database, or written by another build
    unused,      // something was kept already
  };

  // The file in `cacheFolder` (XDG_CACHE_HOME).
  static std::filesystem::path in(const std::filesystem::path& cacheFolder);

  // `build` names the application's build (its version).
  StreamHistoryFile(std::filesystem::path file, std::filesystem::path database, std::string build);

  // Writes what `kept` holds; false when it holds nothing or the file
  // cannot be written (a file already there is left as it was).
  bool write(const StreamHistoryCache& kept) const;
  // Reads the file into `kept`. Never throws; nothing is taken in unless
  // the whole file is sound and of this database.
  Read read(StreamHistoryCache& kept) const;
  // The size of the file written last, for the log (none when absent).
  std::optional<std::uintmax_t> size() const;

 private:
  std::filesystem::path file_;
  std::filesystem::path database_;
  std::string build_;
};

// The read's outcome as the log names it ("restored", "unreadable", ...).
const char* streamHistoryReadName(StreamHistoryFile::Read read);

}  // namespace orlune
