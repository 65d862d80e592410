#include "database/database_check_mark.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "base/file_writing.h"

namespace orlune {

namespace {

std::int64_t checkMarkNs(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

bool hasLogWithContent(const std::filesystem::path& file) {
  std::error_code ec;
  auto log = file;
  log += "-wal";
  const auto size = std::filesystem::file_size(log, ec);
  return !ec && size > 0;
}

}  // namespace

std::optional<DatabaseFileState> databaseFileState(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return DatabaseFileState{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                           static_cast<std::int64_t>(st.st_size), checkMarkNs(st.st_mtim),
                           checkMarkNs(st.st_ctim)};
}

std::filesystem::path databaseCheckMarkPath(const std::filesystem::path& file) {
  auto mark = file;
  mark += "-checked";
  return mark;
}

std::optional<DatabaseFileState> readDatabaseCheckMark(const std::filesystem::path& file) {
  std::ifstream in(databaseCheckMarkPath(file));
  DatabaseFileState state;
  std::string version;
  if (!(in >> version) || version != "1") return std::nullopt;
  if (!(in >> state.device >> state.inode >> state.size >> state.modifiedNs >> state.changedNs))
    return std::nullopt;
  return state;
}

void writeDatabaseCheckMark(const std::filesystem::path& file) {
  if (hasLogWithContent(file)) return;
  auto state = databaseFileState(file);
  if (!state) return;
  // A write in the same tick of the file system's clock would leave the
  // times as they are: wait until that tick is over.
  for (int waited = 0; waited < 50; ++waited) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (checkMarkNs(now) > std::max(state->modifiedNs, state->changedNs)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::ostringstream text;
  text << "1 " << state->device << ' ' << state->inode << ' ' << state->size << ' ' << state->modifiedNs
       << ' ' << state->changedNs << '\n';
  // Without a mark the next open checks the whole file.
  writeFileAtomically(databaseCheckMarkPath(file), text.str(), 0600);
}

void removeDatabaseCheckMark(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(databaseCheckMarkPath(file), ignored);
}

bool databaseFileUnchangedSinceMark(const std::filesystem::path& file) {
  const auto mark = readDatabaseCheckMark(file);
  return mark && !hasLogWithContent(file) && databaseFileState(file) == mark;
}

}  // namespace orlune
