#include "things/link_detector.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

#include "base/unicode_text.h"
#include "things/url_components.h"

namespace orlune {
namespace {

// Top-level labels that mark a bare "name.tld" word as a web address. Labels
// that are also common file extensions (py, md, sh, rs, pl, so, cc, in, …)
// are left out so that file names in prose are not taken for links.
constexpr std::array<std::string_view, 74> kKnownTopLevelLabels = {
    "ai", "app", "at", "au",  "aws",     "be",  "biz",  "blog", "br",    "ca",   "ch",     "cloud", "cn",
    "co", "com", "cz", "de",  "design",  "dev", "dk",   "edu",  "es",    "eu",   "fi",     "fm",    "fr",
    "gg", "gov", "gr", "hk",  "hu",      "ie",  "il",   "info", "int",   "io",   "is",     "it",    "jp",
    "kr", "ly",  "me", "mil", "mx",      "net", "news", "nl",   "no",    "nz",   "online", "org",   "pt",
    "ro", "ru",  "se", "sg",  "shop",    "si",  "site", "sk",   "store", "tech", "to",     "tv",    "tw",
    "ua", "uk",  "us", "vc",  "website", "ws",  "xyz",  "za",   "zone"};

// Characters a URL may hold as they are; every other byte is percent-encoded.
constexpr std::string_view kUrlCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    "-._~:/?#[]@!$&'()*+,;=%";

bool isAsciiAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAsciiAlnum(unsigned char c) { return isAsciiAlpha(c) || isAsciiDigit(c); }
bool isSchemeChar(unsigned char c) { return isAsciiAlnum(c) || c == '+' || c == '-' || c == '.'; }
bool isHostChar(unsigned char c) { return isAsciiAlnum(c) || c == '-' || c == '.'; }

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

// Decodes the code point at `offset`; false for an invalid sequence.
bool decodeStrict(std::string_view text, std::size_t offset, char32_t& c, std::size_t& length) {
  std::size_t next = offset;
  c = decodeUtf8(text, next);
  length = next - offset;
  if (c != 0xFFFD) return true;
  return text.substr(offset, 3) == "\xEF\xBF\xBD";
}

// Whether a non-ASCII code point may be part of a link.
bool isLinkCodePoint(char32_t c) {
  const auto code = static_cast<UChar32>(c);
  if (u_isUWhiteSpace(code)) return false;
  switch (u_charType(code)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_UNASSIGNED:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
      return false;
    default:
      return true;
  }
}

bool isLinkAsciiChar(unsigned char c) {
  if (c <= 0x20 || c == 0x7F) return false;
  return c != '<' && c != '>' && c != '"' && c != '`';
}

// End of the run of link characters starting at `from`.
std::size_t scanLinkBody(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (!isLinkAsciiChar(byte)) break;
      ++i;
      continue;
    }
    char32_t c = 0;
    std::size_t length = 0;
    if (!decodeStrict(text, i, c, length) || !isLinkCodePoint(c)) break;
    i += length;
  }
  return i;
}

// Drops trailing sentence punctuation and closing brackets without an
// opening partner inside the link; never cuts below `minimumEnd`.
std::size_t trimLinkEnd(std::string_view text, std::size_t begin, std::size_t end, std::size_t minimumEnd) {
  constexpr std::string_view kOpen = "([{";
  constexpr std::string_view kClose = ")]}";
  std::array<std::ptrdiff_t, 3> balance{};  // opening minus closing brackets, per kind
  for (std::size_t i = begin; i < end; ++i) {
    if (const std::size_t k = kOpen.find(text[i]); k != std::string_view::npos) ++balance[k];
    if (const std::size_t k = kClose.find(text[i]); k != std::string_view::npos) --balance[k];
  }
  while (end > minimumEnd) {
    const char last = text[end - 1];
    if (last == '.' || last == ',' || last == ':' || last == ';' || last == '!' || last == '?' ||
        last == '\'' || last == '*') {
      --end;
      continue;
    }
    if (const std::size_t k = kClose.find(last); k != std::string_view::npos && balance[k] < 0) {
      ++balance[k];
      --end;
      continue;
    }
    if (const std::size_t k = kOpen.find(last); k != std::string_view::npos) {
      // A dangling opening bracket ends nothing; drop it too.
      --balance[k];
      --end;
      continue;
    }
    break;
  }
  return end;
}

std::string encodeUrl(std::string_view prefix, std::string_view matched) {
  static const UrlCharacterSet allowed = UrlCharacterSet::of(kUrlCharacters);
  std::string url(prefix);
  url += addingPercentEncoding(matched, allowed);
  return url;
}

bool isKnownTopLevel(std::string_view label) {
  return std::any_of(kKnownTopLevelLabels.begin(), kKnownTopLevelLabels.end(),
                     [&](std::string_view known) { return equalsIgnoringAsciiCase(known, label); });
}

// Whether host (ASCII letters, digits, "-" and ".") looks like a public
// domain name written without a scheme.
bool isPlausibleBareHost(std::string_view host) {
  std::vector<std::string_view> labels;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    const std::string_view label =
        host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    labels.push_back(label);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (labels.size() < 2) return false;
  const std::string_view top = labels.back();
  if (!std::all_of(top.begin(), top.end(),
                   [](char c) { return isAsciiAlpha(static_cast<unsigned char>(c)); })) {
    return false;
  }
  if (isKnownTopLevel(top)) return true;
  return labels.size() >= 3 && top.size() >= 2 && equalsIgnoringAsciiCase(labels.front(), "www");
}

// A character before a bare host that makes it part of something else (an
// e-mail address, a path, a longer word).
bool blocksBareHostBefore(std::string_view text, std::size_t position) {
  if (position == 0) return false;
  const auto byte = static_cast<unsigned char>(text[position - 1]);
  if (byte >= 0x80) {
    std::size_t start = position - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    char32_t c = 0;
    std::size_t length = 0;
    if (!decodeStrict(text, start, c, length)) return false;
    return u_isalnum(static_cast<UChar32>(c)) != 0;
  }
  return isAsciiAlnum(byte) || byte == '.' || byte == '-' || byte == '_' || byte == '@' || byte == '/' ||
         byte == '\\' || byte == '%' || byte == '+' || byte == '=' || byte == '&' || byte == '#' ||
         byte == '~' || byte == '$';
}

bool blocksBareHostAfter(std::string_view text, std::size_t position) {
  if (position >= text.size()) return false;
  const auto byte = static_cast<unsigned char>(text[position]);
  if (byte >= 0x80) {
    char32_t c = 0;
    std::size_t length = 0;
    if (!decodeStrict(text, position, c, length)) return false;
    return u_isalnum(static_cast<UChar32>(c)) != 0;
  }
  return byte == '_' || byte == '@' || byte == '\\' || byte == '%' || byte == '+' || byte == '=' ||
         byte == '&' || byte == '$' || byte == '~';
}

struct Candidate {
  std::size_t end = 0;
  std::string url;
};

std::optional<Candidate> linkWithScheme(std::string_view text, std::size_t begin) {
  std::size_t schemeEnd = begin;
  while (schemeEnd < text.size() && isSchemeChar(static_cast<unsigned char>(text[schemeEnd]))) ++schemeEnd;
  if (text.substr(schemeEnd, 3) != "://") return std::nullopt;
  const std::size_t bodyStart = schemeEnd + 3;
  std::size_t end = scanLinkBody(text, bodyStart);
  end = trimLinkEnd(text, begin, end, bodyStart);
  if (end == bodyStart) return std::nullopt;
  return Candidate{end, encodeUrl("", text.substr(begin, end - begin))};
}

std::optional<Candidate> linkWithoutScheme(std::string_view text, std::size_t begin) {
  if (blocksBareHostBefore(text, begin)) return std::nullopt;
  std::size_t hostEnd = begin;
  while (hostEnd < text.size() && isHostChar(static_cast<unsigned char>(text[hostEnd]))) ++hostEnd;
  while (hostEnd > begin && text[hostEnd - 1] == '.') --hostEnd;  // end of a sentence
  if (!isPlausibleBareHost(text.substr(begin, hostEnd - begin))) return std::nullopt;
  if (blocksBareHostAfter(text, hostEnd)) return std::nullopt;
  std::size_t end = hostEnd;
  if (end < text.size() && text[end] == ':') {
    // A port of one to five digits that ends there.
    std::size_t digits = end + 1;
    while (digits < text.size() && isAsciiDigit(static_cast<unsigned char>(text[digits]))) ++digits;
    const std::size_t count = digits - (end + 1);
    const bool ends = digits == text.size() || !isAsciiAlpha(static_cast<unsigned char>(text[digits]));
    if (count >= 1 && count <= 5 && ends) end = digits;
  }
  if (end < text.size() && (text[end] == '/' || text[end] == '?' || text[end] == '#')) {
    end = trimLinkEnd(text, begin, scanLinkBody(text, end), end);
  }
  return Candidate{end, encodeUrl("http://", text.substr(begin, end - begin))};
}

}  // namespace

std::vector<DetectedLink> detectLinks(std::string_view text) {
  std::vector<DetectedLink> links;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool wordStart =
        isAsciiAlnum(byte) && (i == 0 || !isSchemeChar(static_cast<unsigned char>(text[i - 1])));
    if (!wordStart) {
      ++i;
      continue;
    }
    std::optional<Candidate> found;
    if (isAsciiAlpha(byte)) found = linkWithScheme(text, i);
    if (!found) found = linkWithoutScheme(text, i);
    if (found) {
      links.push_back({i, found->end, std::move(found->url)});
      i = found->end;
      continue;
    }
    // Skip the rest of this word so that no position is scanned twice.
    while (i < text.size() && isSchemeChar(static_cast<unsigned char>(text[i]))) ++i;
  }
  return links;
}

}  // namespace orlune
