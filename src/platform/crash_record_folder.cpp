#include "platform/crash_record_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>

#include "platform/crash_record_layout.h"
#include "platform/crash_record_reader.h"

namespace orlune {

namespace {

constexpr std::size_t kMaxRecordFileBytes =
    sizeof(crash_record::Header) + crash_record::kMaxMapsBytes + sizeof(crash_record::Trailer);

bool isCrashRecordName(const std::string& name) {
  const std::string_view prefix = crash_record::kFilePrefix;
  const std::string_view suffix = crash_record::kFileSuffix;
  return name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Closes the descriptor (and so gives up its lock) on every way out.
class CrashRecordDescriptor {
 public:
  explicit CrashRecordDescriptor(int fd) : fd_(fd) {}
  ~CrashRecordDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  CrashRecordDescriptor(const CrashRecordDescriptor&) = delete;
  CrashRecordDescriptor& operator=(const CrashRecordDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The bytes of a record file, at most the largest record; nullopt for a
// file that is not a plain file or is larger.
std::optional<std::string> readCrashRecordBytes(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
      static_cast<std::uintmax_t>(info.st_size) > kMaxRecordFileBytes) {
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

CrashRecordFolder::CrashRecordFolder(std::filesystem::path folder, std::string osVersion,
                                     std::string platformArchitecture)
    : folder_(std::move(folder)),
      osVersion_(std::move(osVersion)),
      platformArchitecture_(std::move(platformArchitecture)) {}

std::vector<CrashDiagnosticPayload> CrashRecordFolder::takePending() const {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end;
       it.increment(error)) {
    if (isCrashRecordName(it->path().filename().string())) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());

  std::vector<CrashDiagnosticPayload> payloads;
  std::size_t read = 0;
  for (const std::filesystem::path& file : files) {
    const CrashRecordDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) continue;
    // A running process (this one among them) holds its own record locked.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (read < kMaxRecords) {
      ++read;
      const auto bytes = readCrashRecordBytes(fd.get());
      const auto record = bytes ? parseCrashRecord(*bytes) : std::nullopt;
      if (record) {
        payloads.push_back(CrashDiagnosticPayload{
            record->crashedAtMs, {crashRecordInput(*record, osVersion_, platformArchitecture_)}});
      }
    }
    std::filesystem::remove(file, error);
  }
  std::stable_sort(payloads.begin(), payloads.end(),
                   [](const CrashDiagnosticPayload& a, const CrashDiagnosticPayload& b) {
                     return a.timeStampEndMs < b.timeStampEndMs;
                   });
  return payloads;
}

}  // namespace orlune
