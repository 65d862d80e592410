#include "stores/stream_history_file.h"

#include <lz4frame.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/bounded_file.h"
#include "base/byte_record.h"
#include "base/file_writing.h"
#include "database/database_check_mark.h"
#include "stores/stream_history_cache.h"

namespace orlune {

namespace {

// The file's first bytes: its kind, the layout of what follows and the byte
// order it was written in.
constexpr std::string_view kMagic = "ORLSTRHS";
constexpr std::uint32_t kFileVersion = 1;
constexpr std::uint32_t kByteOrder = 0x01020304;
constexpr std::size_t kHeaderSize = kMagic.size() + 2 * sizeof(std::uint32_t);

// No history this application keeps comes near this; a file that says its
// content is larger is not read.
constexpr std::uint64_t kContentLimit = std::uint64_t{1} << 30;

std::string header() {
  ByteWriter out;
  for (const char c : kMagic) out.put(c);
  out.put(kFileVersion);
  out.put(kByteOrder);
  return out.take();
}

// The database's identity, as the file names it.
struct DatabaseIdentity {
  std::string path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const DatabaseIdentity&) const = default;
};

std::optional<DatabaseIdentity> identityOf(const std::filesystem::path& database) {
  const auto state = databaseFileState(database);
  if (!state) return std::nullopt;
  std::error_code ec;
  auto absolute = std::filesystem::absolute(database, ec);
  if (ec) return std::nullopt;
  return DatabaseIdentity{absolute.lexically_normal().string(), state->device, state->inode};
}

std::optional<std::string> compressed(std::string_view content) {
  LZ4F_preferences_t preferences{};
  preferences.frameInfo.contentChecksumFlag = LZ4F_contentChecksumEnabled;
  preferences.frameInfo.contentSize = content.size();
  std::string out(LZ4F_compressFrameBound(content.size(), &preferences), '\0');
  const std::size_t size =
      LZ4F_compressFrame(out.data(), out.size(), content.data(), content.size(), &preferences);
  if (LZ4F_isError(size)) return std::nullopt;
  out.resize(size);
  return out;
}

// The frame's content, when the frame is whole, ends where the bytes do and
// its checksum holds.
std::optional<std::string> decompressed(std::string_view frame) {
  LZ4F_dctx* context = nullptr;
  if (LZ4F_isError(LZ4F_createDecompressionContext(&context, LZ4F_VERSION))) return std::nullopt;
  struct Free {
    LZ4F_dctx* context;
    ~Free() { LZ4F_freeDecompressionContext(context); }
  } freed{context};
  LZ4F_frameInfo_t info{};
  std::size_t headerSize = frame.size();
  if (LZ4F_isError(LZ4F_getFrameInfo(context, &info, frame.data(), &headerSize))) return std::nullopt;
  if (info.contentChecksumFlag != LZ4F_contentChecksumEnabled || info.contentSize == 0 ||
      info.contentSize > kContentLimit)
    return std::nullopt;
  frame.remove_prefix(headerSize);
  std::string out(static_cast<std::size_t>(info.contentSize), '\0');
  std::size_t written = 0;
  while (true) {
    std::size_t outSize = out.size() - written;
    std::size_t inSize = frame.size();
    const std::size_t hint =
        LZ4F_decompress(context, out.data() + written, &outSize, frame.data(), &inSize, nullptr);
    if (LZ4F_isError(hint)) return std::nullopt;
    written += outSize;
    frame.remove_prefix(inSize);
    if (hint == 0) break;  // the frame ended, its checksum checked
    // More is wanted, but nothing is left to give or nothing moved.
    if (frame.empty() || (inSize == 0 && outSize == 0)) return std::nullopt;
  }
  if (!frame.empty() || written != out.size()) return std::nullopt;
  return out;
}

}  // namespace

const char* streamHistoryReadName(StreamHistoryFile::Read read) {
  switch (read) {
    case StreamHistoryFile::Read::restored:
      return "restored";
    case StreamHistoryFile::Read::absent:
      return "absent";
    case StreamHistoryFile::Read::unreadable:
      return "unreadable";
    case StreamHistoryFile::Read::foreign:
      return "of another database";
    case StreamHistoryFile::Read::unused:
      return "unused";
  }
  return "unknown";
}

std::filesystem::path StreamHistoryFile::in(const std::filesystem::path& cacheFolder) {
  return cacheFolder / "Orlune" / "stream-history";
}

StreamHistoryFile::StreamHistoryFile(std::filesystem::path file, std::filesystem::path database,
                                     std::string build)
    : file_(std::move(file)), database_(std::move(database)), build_(std::move(build)) {}

bool StreamHistoryFile::write(const StreamHistoryCache& kept) const {
  const auto identity = identityOf(database_);
  if (!identity) return false;
  ByteWriter content;
  content.putText(build_);
  content.putText(identity->path);
  content.put(identity->device);
  content.put(identity->inode);
  if (!kept.writeKept(content)) return false;
  const auto frame = compressed(content.bytes());
  if (!frame) return false;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) return false;
  return writeFileAtomically(file_, header() + *frame, 0600);
}

StreamHistoryFile::Read StreamHistoryFile::read(StreamHistoryCache& kept) const {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return Read::absent;
  // A file larger than any content this application writes is not read.
  const auto stored = readFileAtMost(file_, kHeaderSize + kContentLimit);
  if (!stored) return Read::unreadable;
  const std::string& bytes = *stored;
  if (bytes.size() < kHeaderSize || std::string_view(bytes).substr(0, kHeaderSize) != header())
    return Read::unreadable;
  const auto content = decompressed(std::string_view(bytes).substr(kHeaderSize));
  if (!content) return Read::unreadable;
  ByteReader reader(*content);
  std::string build;
  DatabaseIdentity named;
  if (!reader.getText(build) || !reader.getText(named.path) || !reader.get(named.device) ||
      !reader.get(named.inode))
    return Read::unreadable;
  if (build != build_ || identityOf(database_) != named) return Read::foreign;
  if (!kept.keepsNothing()) return Read::unused;
  return kept.restoreKept(reader) ? Read::restored : Read::unreadable;
}

std::optional<std::uintmax_t> StreamHistoryFile::size() const {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file_, ec);
  if (ec) return std::nullopt;
  return size;
}

}  // namespace orlune
