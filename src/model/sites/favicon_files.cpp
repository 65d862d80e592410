#include "model/sites/favicon_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <system_error>

#include "base/file_writing.h"
#include "base/private_folders.h"
#include "base/unicode_text.h"
#include "model/sites/html_scanner.h"

namespace orlune {

namespace {

constexpr std::size_t kMaxSvgBytes = 512 * 1024;

bool startsWith(std::string_view body, std::string_view prefix) {
  return body.substr(0, prefix.size()) == prefix;
}

std::size_t skipXmlSpace(std::string_view text, std::size_t pos) {
  while (pos < text.size() &&
         (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
    ++pos;
  return pos;
}

// An attribute whose name starts with "on" (onload=, onclick= …).
bool hasEventAttribute(std::string_view text) {
  for (std::size_t at = html_scanner::findIgnoringCase(text, "on"); at != std::string_view::npos;
       at = html_scanner::findIgnoringCase(text, "on", at + 1)) {
    if (at == 0) continue;
    const char before = text[at - 1];
    if (!(before == ' ' || before == '\t' || before == '\n' || before == '\r' || before == '"' ||
          before == '\'' || before == '/')) {
      continue;
    }
    std::size_t end = at + 2;
    while (end < text.size() &&
           ((text[end] >= 'a' && text[end] <= 'z') || (text[end] >= 'A' && text[end] <= 'Z'))) {
      ++end;
    }
    if (end == at + 2) continue;
    end = skipXmlSpace(text, end);
    if (end < text.size() && text[end] == '=') return true;
  }
  return false;
}

bool isSafeSvg(std::string_view body) {
  if (body.size() > kMaxSvgBytes || !isValidUtf8(body)) return false;
  std::string_view text = body;
  if (startsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t pos = skipXmlSpace(text, 0);
  // Prolog: the XML declaration, comments and a doctype without an internal subset.
  while (pos < text.size()) {
    if (startsWith(text.substr(pos), "<?")) {
      const std::size_t end = text.find("?>", pos);
      if (end == std::string_view::npos) return false;
      pos = skipXmlSpace(text, end + 2);
    } else if (startsWith(text.substr(pos), "<!--")) {
      const std::size_t end = text.find("-->", pos);
      if (end == std::string_view::npos) return false;
      pos = skipXmlSpace(text, end + 3);
    } else if (html_scanner::findIgnoringCase(text.substr(pos, 9), "<!doctype") == 0) {
      const std::size_t end = text.find('>', pos);
      if (end == std::string_view::npos || text.substr(pos, end - pos).find('[') != std::string_view::npos) {
        return false;
      }
      pos = skipXmlSpace(text, end + 1);
    } else {
      break;
    }
  }
  if (html_scanner::findIgnoringCase(text.substr(pos, 4), "<svg") != 0) return false;
  for (std::string_view forbidden : {"<script", "<foreignobject", "javascript:", "<!entity", "<iframe",
                                     "<embed", "<object", "<handler", "data:text/html"}) {
    if (html_scanner::findIgnoringCase(text, forbidden) != std::string_view::npos) return false;
  }
  return !hasEventAttribute(text);
}

std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

std::system_error systemError(const char* what) {
  return std::system_error(errno, std::generic_category(), what);
}

}  // namespace

std::optional<IconFormat> sniffIconFormat(std::string_view body) {
  if (startsWith(body, "\x89PNG\r\n\x1a\n")) return IconFormat::png;
  if (body.size() >= 6 && startsWith(body, std::string_view("\0\0\1\0", 4)) &&
      (static_cast<unsigned char>(body[4]) | static_cast<unsigned char>(body[5])) != 0) {
    return IconFormat::ico;
  }
  if (startsWith(body, "\xFF\xD8\xFF")) return IconFormat::jpeg;
  if (startsWith(body, "GIF87a") || startsWith(body, "GIF89a")) return IconFormat::gif;
  if (body.size() >= 12 && startsWith(body, "RIFF") && body.substr(8, 4) == "WEBP") return IconFormat::webp;
  if (isSafeSvg(body)) return IconFormat::svg;
  return std::nullopt;
}

std::string iconFileStem(std::string_view domain) {
  std::string stem;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(domain.data(), static_cast<int32_t>(domain.size())));
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) {
    for (char c : domain) {
      const bool keep =
          (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
      stem += keep ? c : '_';
    }
  } else {
    characters->setText(text);
    int32_t start = characters->first();
    for (int32_t end = characters->next(); end != icu::BreakIterator::DONE;
         start = end, end = characters->next()) {
      if (end - start == 1) {
        const char16_t c = text.charAt(start);
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                          c == u'.' || c == u'-';
        stem += keep ? static_cast<char>(c) : '_';
      } else {
        stem += '_';
      }
    }
  }
  if (stem.size() > kMaxIconStemBytes) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(domain)));
    stem = stem.substr(0, kMaxIconStemBytes - 17) + "_" + hash;
  }
  return stem;
}

std::filesystem::path writeIconFile(const std::filesystem::path& folder, const std::string& name,
                                    std::string_view bytes) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    throw std::system_error(std::make_error_code(std::errc::invalid_argument), "icon file name");
  }
  createPrivateFolders(folder);
  const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (directory < 0) throw systemError("open icon folder");
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closeDirectory{directory};
  ::fchmod(directory, 0700);

  static std::atomic<unsigned> counter{0};
  const std::string temporary =
      ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-icon";
  const int file =
      ::openat(directory, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) throw systemError("create icon file");
  if (!writeAllBytes(file, bytes)) {
    const auto error = systemError("write icon file");
    ::close(file);
    ::unlinkat(directory, temporary.c_str(), 0);
    throw error;
  }
  if (::close(file) != 0) {
    const auto error = systemError("close icon file");
    ::unlinkat(directory, temporary.c_str(), 0);
    throw error;
  }
  // rename replaces whatever has the name (a link included) without following it.
  if (::renameat(directory, temporary.c_str(), directory, name.c_str()) != 0) {
    const auto error = systemError("rename icon file");
    ::unlinkat(directory, temporary.c_str(), 0);
    throw error;
  }
  return folder / name;
}

}  // namespace orlune
