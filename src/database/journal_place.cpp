#include "database/journal_place.h"

#include <sys/stat.h>
#include <time.h>

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "base/file_writing.h"

namespace orlune {
namespace {

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
  auto out = file;
  out += std::string(suffix);
  return out;
}

std::optional<JournalFileIdentity> readLogOwner(const std::filesystem::path& file) {
  std::ifstream in(journalLogOwnerPath(file));
  std::string version;
  JournalFileIdentity owner;
  if (!(in >> version) || version != "1" || !(in >> owner.device >> owner.inode)) return std::nullopt;
  return owner;
}

bool hasContent(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  return !ec && size > 0;
}

// A name beside `file` that is free: "<file><suffix>", or with ".2", ".3"…
std::filesystem::path freeName(const std::filesystem::path& file, const std::string& suffix) {
  std::error_code ec;
  auto candidate = withSuffix(file, suffix);
  for (int n = 2;
       std::filesystem::symlink_status(candidate, ec).type() != std::filesystem::file_type::not_found; ++n) {
    candidate = withSuffix(file, suffix + "." + std::to_string(n));
  }
  return candidate;
}

}  // namespace

std::optional<JournalFileIdentity> journalFileIdentity(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return JournalFileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

JournalPlace journalPlace(const std::filesystem::path& path, const JournalFileIdentity& opened) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return JournalPlace::removed;
  const JournalFileIdentity now{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return now == opened ? JournalPlace::inPlace : JournalPlace::replaced;
}

std::filesystem::path journalLogPath(const std::filesystem::path& file) { return withSuffix(file, "-wal"); }

std::filesystem::path journalSharedMemoryPath(const std::filesystem::path& file) {
  return withSuffix(file, "-shm");
}

std::filesystem::path journalLogOwnerPath(const std::filesystem::path& file) {
  return withSuffix(file, "-wal-owner");
}

void recordJournalLogOwner(const std::filesystem::path& file, const JournalFileIdentity& opened) {
  if (readLogOwner(file) == opened) return;
  std::ostringstream text;
  text << "1 " << opened.device << ' ' << opened.inode << '\n';
  writeFileAtomically(journalLogOwnerPath(file), text.str(), 0600);
}

std::optional<SetAsideJournalLog> setAsideForeignJournalLog(const std::filesystem::path& file,
                                                            std::int64_t nowMs) {
  const auto log = journalLogPath(file);
  if (!hasContent(log)) return std::nullopt;
  const auto owner = readLogOwner(file);
  if (!owner) return std::nullopt;
  const auto present = journalFileIdentity(file);
  if (present == owner) return std::nullopt;
  // The log was written for another file (or for one no longer here): it
  // must not be applied to whatever is at the path now.
  SetAsideJournalLog moved;
  const std::string suffix = ".set-aside-" + journalFileStamp(nowMs);
  moved.log = freeName(log, suffix);
  std::error_code ec;
  std::filesystem::rename(log, moved.log, ec);
  if (ec) return std::nullopt;
  const auto sharedMemory = journalSharedMemoryPath(file);
  if (std::filesystem::exists(sharedMemory, ec)) {
    auto target = freeName(sharedMemory, suffix);
    std::filesystem::rename(sharedMemory, target, ec);
    if (!ec) moved.sharedMemory = target;
  }
  return moved;
}

std::string journalFileStamp(std::int64_t nowMs) {
  const time_t seconds = static_cast<time_t>(nowMs / 1'000);
  tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

}  // namespace orlune
