#include "things/url_sanitizer.h"

#include "base/unicode_text.h"
#include "things/pattern_characters.h"
#include "things/url_components.h"

namespace orlune {
namespace {

// Beyond this many extra decodings a value is treated as hostile: each
// decoding of a long "%2525…" chain costs a pass over the value.
constexpr int kMaxExtraDecodings = 32;

constexpr std::string_view kTrailingPunctuation = ".,;:)]}!";

bool isAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The scheme class of the recogniser: [\w+.-].
bool isSchemeCharacter(char32_t c) { return c == '+' || c == '.' || c == '-' || isPatternWordCharacter(c); }

bool containsCredentialHint(std::string_view text) {
  return text.find("://") != std::string_view::npos && text.find('@') != std::string_view::npos;
}

// True when some "//" in the text starts an authority that holds user
// information ("//name:secret@host"), with or without a scheme before it.
bool hasCredentialedAuthority(std::string_view text) {
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find("//", from);
    if (at == std::string_view::npos) return false;
    for (std::size_t i = at + 2; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '@') return true;
      // "&" ends a query item: a protocol-relative link in one item and an
      // address in the next are not user information.
      if (c == '/' || c == '?' || c == '#' || c == '&' || static_cast<unsigned char>(c) <= ' ') break;
    }
    from = at + 2;
  }
}

std::optional<std::string> decodedChangingSomething(std::string_view text) {
  if (text.find('%') == std::string_view::npos) return std::nullopt;
  auto decoded = removingPercentEncoding(text);
  if (!decoded || *decoded == text) return std::nullopt;
  return decoded;
}

// Decodes every well-formed "%XX" and keeps any other "%" as it is; nothing
// when nothing changes. The bytes need not be UTF-8.
std::optional<std::string> lenientlyDecoded(std::string_view text) {
  if (text.find('%') == std::string_view::npos) return std::nullopt;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  bool changed = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
      changed = true;
    } else {
      out.push_back(text[i]);
    }
  }
  if (!changed) return std::nullopt;
  return out;
}

// The same test on the text and on its lenient decodings, as deep as the
// nested-value rules look (malformed escapes do not hide anything).
bool carriesCredentialedURL(std::string_view text) {
  if (hasCredentialedAuthority(text)) return true;
  std::string current(text);
  for (int i = 0; i < kMaxExtraDecodings + 2; ++i) {
    auto next = lenientlyDecoded(current);
    if (!next) return false;
    if (hasCredentialedAuthority(*next)) return true;
    current = std::move(*next);
  }
  return true;  // deeper than any honest encoding
}

// A query value or fragment, in its percent-encoded form.
//
// A form that had to be decoded k times to show its URL is cleaned and then
// encoded k times again, so the value keeps its encoding depth: a value that
// carried the URL as it stands is not encoded again (encoding it would turn
// every "%" of the nested URL into "%25" and grow the value on every pass).
std::string sanitizeNestedValue(const std::string& value, int depth, const UrlCharacterSet& allowed) {
  auto handle = [&](const std::string& form, int decodings) -> std::string {
    if (depth > kMaxURLNestingDepth - 1) return std::string();
    std::string clean = sanitizeURLsInText(std::string_view(form), depth + 1);
    // The text fallback only cuts credentials it can see; one still hidden
    // under an encoding empties the value.
    if (carriesCredentialedURL(clean)) return std::string();
    for (int i = 0; i < decodings; ++i) clean = addingPercentEncoding(clean, allowed);
    return clean;
  };

  // Where a decoding fails the value stays, unless a credentialed URL hides
  // behind the malformed escape.
  auto unchanged = [&value]() { return carriesCredentialedURL(value) ? std::string() : value; };
  if (containsCredentialHint(value)) return handle(value, 0);
  auto once = decodedChangingSomething(value);
  if (!once) return unchanged();
  if (containsCredentialHint(*once)) return handle(*once, 1);
  auto twice = decodedChangingSomething(*once);
  if (!twice) return unchanged();
  if (containsCredentialHint(*twice)) return handle(*twice, 2);

  std::string last = std::move(*twice);
  for (int i = 0;; ++i) {
    auto next = decodedChangingSomething(last);
    if (!next) break;
    if (i >= kMaxExtraDecodings) return std::string();
    last = std::move(*next);
  }
  return containsCredentialHint(last) ? std::string() : unchanged();
}

std::string sanitizeURLMatch(std::string_view match, int depth) {
  std::size_t coreLength = match.size();
  while (coreLength > 0 && kTrailingPunctuation.find(match[coreLength - 1]) != std::string_view::npos) {
    --coreLength;
  }
  const std::string_view core = match.substr(0, coreLength);
  const std::string_view trailing = match.substr(coreLength);

  if (auto clean = sanitizedURL(core, depth)) {
    clean->append(trailing);
    return std::move(*clean);
  }

  std::string cut(core);
  if (const std::size_t separator = cut.find("://"); separator != std::string::npos) {
    const std::size_t afterSeparator = separator + 3;
    const std::size_t lastAt = cut.rfind('@');
    if (lastAt != std::string::npos && lastAt >= afterSeparator) {
      cut.erase(afterSeparator, lastAt + 1 - afterSeparator);
    }
  }
  if (const std::size_t end = cut.find_first_of("?#"); end != std::string::npos) cut.resize(end);
  if (carriesCredentialedURL(cut)) {
    // Credentials hidden under an encoding survive the cut: keep only the
    // scheme and the plain host characters that follow it.
    const std::size_t separator = cut.find("://");
    std::size_t end = separator == std::string::npos ? 0 : separator + 3;
    while (end < cut.size()) {
      const char c = cut[end];
      const bool hostCharacter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                 c == '.' || c == '-' || c == '_' || c == '~';
      if (!hostCharacter) break;
      ++end;
    }
    cut.resize(end);
  }
  cut.append(trailing);
  return cut;
}

}  // namespace

std::string normalizedURLPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) {
      out.push_back('/');
      out.append(path.substr(start, slash - start));
    }
    start = slash + 1;
  }
  return out;
}

std::optional<std::string> sanitizedURL(std::string_view url, int depth) {
  auto parsed = parseUrl(url);
  if (!parsed || !parsed->host || parsed->host->empty()) return std::nullopt;
  UrlComponents& components = *parsed;

  components.user.reset();
  components.password.reset();
  const std::string rawPath = components.percentEncodedPath;
  components.percentEncodedPath = normalizedURLPath(rawPath);

  if (components.percentEncodedQuery) {
    auto items = components.percentEncodedQueryItems();
    if (!items.empty()) {
      static const UrlCharacterSet querySet = UrlCharacterSet::urlQueryAllowed().removing("&=+#");
      bool changed = false;
      for (auto& item : items) {
        if (!item.value) continue;
        std::string clean = sanitizeNestedValue(*item.value, depth, querySet);
        if (clean != *item.value) {
          item.value = std::move(clean);
          changed = true;
        }
      }
      if (changed) components.setPercentEncodedQueryItems(items);
    }
  }

  if (components.percentEncodedFragment) {
    static const UrlCharacterSet fragmentSet = UrlCharacterSet::urlFragmentAllowed();
    std::string clean = sanitizeNestedValue(*components.percentEncodedFragment, depth, fragmentSet);
    if (clean != *components.percentEncodedFragment) components.percentEncodedFragment = std::move(clean);
  }

  // Credentials can still ride along where the nested cleaning does not look
  // (the path, query item names, a nested URL whose own query hides behind an
  // encoded "="). Such a URL is refused; text callers then fall back to the
  // cut. The path is checked as it came, before its slashes collapse.
  if (carriesCredentialedURL(*components.host) || carriesCredentialedURL(rawPath) ||
      carriesCredentialedURL(components.percentEncodedQuery.value_or("")) ||
      carriesCredentialedURL(components.percentEncodedFragment.value_or(""))) {
    return std::nullopt;
  }
  return composeUrl(components);
}

std::vector<UrlTextMatch> findURLsInText(std::string_view text) {
  std::vector<UrlTextMatch> matches;
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t letterStart = kNone;  // first ASCII letter of the current scheme run
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::size_t at = offset;
    const char32_t c = decodeUtf8(text, offset);
    if (isSchemeCharacter(c)) {
      if (letterStart == kNone && isAsciiLetter(c)) letterStart = at;
      continue;
    }
    if (c == ':' && letterStart != kNone && text.compare(at, 3, "://") == 0) {
      const std::size_t afterSeparator = at + 3;
      std::size_t end = afterSeparator;
      while (end < text.size()) {
        std::size_t next = end;
        if (isPatternWhitespace(decodeUtf8(text, next))) break;
        end = next;
      }
      if (end > afterSeparator) {
        matches.push_back({letterStart, end});
        offset = end;
      }
    }
    letterStart = kNone;
  }
  return matches;
}

std::string sanitizeURLsInText(std::string_view input, int depth) {
  if (input.empty()) return std::string();
  const std::string text = sanitizeUtf8(input);
  const std::vector<UrlTextMatch> matches = findURLsInText(text);
  if (matches.empty()) return text;

  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (const UrlTextMatch& match : matches) {
    out.append(text, copied, match.begin - copied);
    out += sanitizeURLMatch(std::string_view(text).substr(match.begin, match.end - match.begin), depth);
    copied = match.end;
  }
  out.append(text, copied, std::string::npos);
  return out;
}

}  // namespace orlune
