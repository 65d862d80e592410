#include "model/sites/html_scanner.h"

#include <cstring>

#include "base/unicode_text.h"

namespace orlune::html_scanner {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithIgnoringCase(std::string_view text, std::size_t pos, std::string_view needle) {
  if (pos > text.size() || text.size() - pos < needle.size()) return false;
  for (std::size_t i = 0; i < needle.size(); ++i) {
    if (lowerAscii(text[pos + i]) != needle[i]) return false;
  }
  return true;
}

// The first position at or after `from` where a search finds something,
// remembering the last answer: searches that move forward through a text
// reuse it, so repeated failed attempts stay linear.
class NextFinder {
 public:
  using Search = std::size_t (*)(std::string_view, std::string_view, std::size_t);
  NextFinder(std::string_view text, std::string_view needle, Search search)
      : text_(text), needle_(needle), search_(search) {}

  std::size_t next(std::size_t from) {
    if (valid_ && from >= lastFrom_ && from <= lastResult_) return lastResult_;
    lastFrom_ = from;
    lastResult_ = search_(text_, needle_, from);
    valid_ = true;
    return lastResult_;
  }

 private:
  std::string_view text_;
  std::string_view needle_;
  Search search_;
  bool valid_ = false;
  std::size_t lastFrom_ = 0;
  std::size_t lastResult_ = 0;
};

std::size_t findByte(std::string_view text, std::string_view needle, std::size_t from) {
  return text.find(needle.front(), from);
}

std::size_t findFolded(std::string_view text, std::string_view needle, std::size_t from) {
  return findIgnoringCase(text, needle, from);
}

// \w as the pattern engine reads it at offset: letters, marks, digits, "_".
bool isWordCharAt(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return false;
  const auto c = static_cast<unsigned char>(text[offset]);
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  std::size_t at = offset;
  const char32_t cp = decodeUtf8(text, at);
  return isLetter(cp) || isDecimalDigit(cp);
}

std::size_t skipSpaces(std::string_view text, std::size_t pos) {
  std::size_t length = 0;
  while (pos < text.size() && isPatternSpace(text, pos, length)) pos += length;
  return pos;
}

// Tags that open with `name` followed by a word boundary and end at the
// first ">" after it.
void forEachTag(std::string_view html, std::string_view opener,
                const std::function<void(std::string_view tag)>& onTag) {
  html = bounded(html);
  NextFinder closeFinder(html, ">", findByte);
  std::size_t pos = 0;
  while (true) {
    const std::size_t start = findIgnoringCase(html, opener, pos);
    if (start == std::string_view::npos) return;
    const std::size_t after = start + opener.size();
    if (isWordCharAt(html, after)) {
      pos = start + 1;
      continue;
    }
    const std::size_t close = closeFinder.next(after);
    if (close == std::string_view::npos) return;  // no later tag can close either
    onTag(html.substr(start, close + 1 - start));
    pos = close + 1;
  }
}

}  // namespace

std::string_view bounded(std::string_view html) {
  return html.size() > kMaxHtmlBytes ? html.substr(0, kMaxHtmlBytes) : html;
}

std::size_t findIgnoringCase(std::string_view text, std::string_view needle, std::size_t pos) {
  if (needle.empty()) return pos <= text.size() ? pos : std::string_view::npos;
  if (pos >= text.size() || text.size() - pos < needle.size()) return std::string_view::npos;
  const char first = needle.front();
  const std::size_t last = text.size() - needle.size();
  if (first >= 'a' && first <= 'z') {
    // One forward pass that stops at the first hit, so callers that search
    // again from the hit stay linear over the whole text.
    for (std::size_t at = pos; at <= last; ++at) {
      if (lowerAscii(text[at]) == first && startsWithIgnoringCase(text, at, needle)) return at;
    }
    return std::string_view::npos;
  }
  while (pos <= last) {
    const void* hit = std::memchr(text.data() + pos, first, last - pos + 1);
    if (!hit) return std::string_view::npos;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    if (startsWithIgnoringCase(text, at, needle)) return at;
    pos = at + 1;
  }
  return std::string_view::npos;
}

bool isPatternSpace(std::string_view text, std::size_t offset, std::size_t& length) {
  const auto c = static_cast<unsigned char>(text[offset]);
  if (c < 0x80) {
    length = 1;
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
  }
  std::size_t at = offset;
  const char32_t cp = decodeUtf8(text, at);
  length = at - offset;
  return cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
         cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

std::optional<std::string_view> firstTitle(std::string_view html) {
  html = bounded(html);
  NextFinder closeFinder(html, ">", findByte);
  NextFinder openFinder(html, "<", findByte);
  std::size_t pos = 0;
  while (true) {
    const std::size_t start = findIgnoringCase(html, "<title", pos);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t close = closeFinder.next(start + 6);
    if (close == std::string_view::npos) return std::nullopt;
    const std::size_t end = openFinder.next(close + 1);
    if (end == std::string_view::npos) return std::nullopt;
    if (startsWithIgnoringCase(html, end, "</title>")) return html.substr(close + 1, end - close - 1);
    pos = start + 1;
  }
}

void forEachMetaTag(std::string_view html, const std::function<void(std::string_view tag)>& onTag) {
  forEachTag(html, "<meta", onTag);
}

void forEachLinkTag(std::string_view html, const std::function<void(std::string_view tag)>& onTag) {
  forEachTag(html, "<link", onTag);
}

void forEachMetaAttribute(
    std::string_view tag,
    const std::function<void(std::string_view name, std::string_view value)>& onAttribute) {
  static constexpr std::string_view kNames[] = {"name", "property", "http-equiv", "content"};
  NextFinder doubleQuote(tag, "\"", findByte);
  NextFinder singleQuote(tag, "'", findByte);
  std::size_t pos = 0;
  while (pos < tag.size()) {
    std::string_view name;
    for (auto candidate : kNames) {
      if (startsWithIgnoringCase(tag, pos, candidate)) {
        name = candidate;
        break;
      }
    }
    if (name.empty()) {
      ++pos;
      continue;
    }
    std::size_t at = skipSpaces(tag, pos + name.size());
    if (at >= tag.size() || tag[at] != '=') {
      ++pos;
      continue;
    }
    at = skipSpaces(tag, at + 1);
    std::optional<std::string_view> value;
    std::size_t end = at;
    if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) {
      const std::size_t close = (tag[at] == '"' ? doubleQuote : singleQuote).next(at + 1);
      if (close != std::string_view::npos) {
        value = tag.substr(at + 1, close - at - 1);
        end = close + 1;
      }
    }
    if (!value) {
      std::size_t run = at;
      std::size_t length = 0;
      while (run < tag.size() && tag[run] != '>' && !isPatternSpace(tag, run, length)) ++run;
      if (run > at) {
        value = tag.substr(at, run - at);
        end = run;
      }
    }
    if (!value) {
      ++pos;
      continue;
    }
    onAttribute(tag.substr(pos, name.size()), *value);
    pos = end;
  }
}

void forEachJsonLdBlock(std::string_view html, const std::function<void(std::string_view block)>& onBlock) {
  static constexpr std::string_view kType = "application/ld+json";
  html = bounded(html);
  if (findIgnoringCase(html, kType) == std::string_view::npos) return;
  NextFinder closeFinder(html, ">", findByte);
  NextFinder typeFinder(html, kType, findFolded);
  NextFinder endFinder(html, "</script", findFolded);
  std::size_t pos = 0;
  while (true) {
    const std::size_t start = findIgnoringCase(html, "<script", pos);
    if (start == std::string_view::npos) return;
    const std::size_t after = start + 7;
    if (isWordCharAt(html, after)) {
      pos = start + 1;
      continue;
    }
    const std::size_t close = closeFinder.next(after);
    if (close == std::string_view::npos) return;
    const std::size_t type = typeFinder.next(after);
    if (type == std::string_view::npos || type >= close) {
      pos = start + 1;
      continue;
    }
    std::size_t searchFrom = close + 1;
    while (true) {
      const std::size_t end = endFinder.next(searchFrom);
      if (end == std::string_view::npos) return;  // nothing after here can close a block
      const std::size_t gt = skipSpaces(html, end + 8);
      if (gt < html.size() && html[gt] == '>') {
        onBlock(html.substr(close + 1, end - close - 1));
        pos = gt + 1;
        break;
      }
      searchFrom = end + 1;
    }
  }
}

}  // namespace orlune::html_scanner
