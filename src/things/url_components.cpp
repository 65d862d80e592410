#include "things/url_components.h"

#include "base/unicode_text.h"

namespace orlune {
namespace {

constexpr std::string_view kAlphanumerics = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kUnreservedMarks = "-._~";
constexpr std::string_view kSubDelimiters = "!$&'()*+,;=";

bool isAsciiAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isAsciiDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
int hexValue(char c) {
  if (isAsciiDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return c - 'a' + 10;
}

// What each component may hold besides percent escapes (RFC 3986).
const UrlCharacterSet& unreservedAndSubDelims() {
  static const UrlCharacterSet set =
      UrlCharacterSet::of(kAlphanumerics).adding(kUnreservedMarks).adding(kSubDelimiters);
  return set;
}
const UrlCharacterSet& userInfoCharacters() {
  static const UrlCharacterSet set = unreservedAndSubDelims().adding(":");
  return set;
}
const UrlCharacterSet& pathCharacters() {
  static const UrlCharacterSet set = unreservedAndSubDelims().adding(":@/");
  return set;
}
const UrlCharacterSet& queryCharacters() {
  static const UrlCharacterSet set = pathCharacters().adding("?");
  return set;
}

// True when every byte is in `allowed` or starts a well-formed "%XX".
bool isValidComponent(std::string_view text, const UrlCharacterSet& allowed) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) return false;
      if (!isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return false;
      i += 2;
      continue;
    }
    if (!allowed.contains(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool isValidScheme(std::string_view scheme) {
  if (scheme.empty() || !isAsciiAlpha(scheme[0])) return false;
  for (char c : scheme) {
    if (!isAsciiAlpha(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool isDecOctet(std::string_view text) {
  if (text.empty() || text.size() > 3) return false;
  for (char c : text) {
    if (!isAsciiDigit(c)) return false;
  }
  if (text.size() > 1 && text[0] == '0') return false;
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value <= 255;
}

bool isIpv4Address(std::string_view text) {
  int parts = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    if (!isDecOctet(part)) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts == 4;
}

// Counts the 16-bit pieces of one side of "::"; -1 when malformed.
int ipv6Pieces(std::string_view side, bool ipv4Allowed) {
  if (side.empty()) return 0;
  int count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = side.find(':', start);
    const std::string_view group =
        side.substr(start, colon == std::string_view::npos ? side.npos : colon - start);
    const bool last = colon == std::string_view::npos;
    if (last && ipv4Allowed && group.find('.') != std::string_view::npos) {
      if (!isIpv4Address(group)) return -1;
      count += 2;
      break;
    }
    if (group.empty() || group.size() > 4) return -1;
    for (char c : group) {
      if (!isHexDigit(c)) return -1;
    }
    ++count;
    if (last) break;
    start = colon + 1;
  }
  return count;
}

bool isIpv6Address(std::string_view text) {
  const std::size_t gap = text.find("::");
  if (gap == std::string_view::npos) return ipv6Pieces(text, true) == 8;
  if (text.find("::", gap + 1) != std::string_view::npos) return false;
  const std::string_view before = text.substr(0, gap);
  const std::string_view after = text.substr(gap + 2);
  const int left = ipv6Pieces(before, false);
  const int right = ipv6Pieces(after, true);
  return left >= 0 && right >= 0 && left + right <= 7;
}

bool isIpFuture(std::string_view text) {
  // "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" )
  if (text.size() < 4 || (text[0] != 'v' && text[0] != 'V')) return false;
  std::size_t i = 1;
  while (i < text.size() && isHexDigit(text[i])) ++i;
  if (i == 1 || i >= text.size() || text[i] != '.') return false;
  const std::string_view rest = text.substr(i + 1);
  if (rest.empty()) return false;
  for (char c : rest) {
    if (!userInfoCharacters().contains(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool isValidHost(std::string_view host) {
  if (!host.empty() && host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    const std::string_view inner = host.substr(1, host.size() - 2);
    return isIpv6Address(inner) || isIpFuture(inner);
  }
  return isValidComponent(host, unreservedAndSubDelims());
}

// A port of decimal digits up to 65535; an empty port is no port.
bool parsePort(std::string_view text, std::optional<int>& port) {
  port.reset();
  if (text.empty()) return true;
  if (text.size() > 5) return false;
  int value = 0;
  for (char c : text) {
    if (!isAsciiDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  if (value > 65535) return false;
  port = value;
  return true;
}

std::string_view upToFirst(std::string_view text, char separator) {
  const std::size_t at = text.find(separator);
  return at == std::string_view::npos ? text : text.substr(0, at);
}

}  // namespace

// ---------------------------------------------------------------------------
// Character sets

UrlCharacterSet UrlCharacterSet::of(std::string_view characters) {
  return UrlCharacterSet{}.adding(characters);
}

UrlCharacterSet UrlCharacterSet::adding(std::string_view characters) const {
  UrlCharacterSet copy = *this;
  for (char c : characters) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 128) copy.allowed_[byte] = true;
  }
  return copy;
}

UrlCharacterSet UrlCharacterSet::removing(std::string_view characters) const {
  UrlCharacterSet copy = *this;
  for (char c : characters) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 128) copy.allowed_[byte] = false;
  }
  return copy;
}

UrlCharacterSet UrlCharacterSet::urlQueryAllowed() {
  return of(kAlphanumerics).adding("-._~!$&'()*+,;=:@/?");
}
UrlCharacterSet UrlCharacterSet::urlFragmentAllowed() {
  return of(kAlphanumerics).adding("-._~!$&'()*+,;=:@/?");
}
UrlCharacterSet UrlCharacterSet::urlPathAllowed() { return of(kAlphanumerics).adding("-._~!$&'()*+,=:@/"); }
UrlCharacterSet UrlCharacterSet::urlHostAllowed() { return of(kAlphanumerics).adding("-._~!$&'()*+,;=:[]"); }
UrlCharacterSet UrlCharacterSet::urlUserAllowed() { return of(kAlphanumerics).adding("-._~!$&'()*+,;="); }
UrlCharacterSet UrlCharacterSet::urlPasswordAllowed() { return of(kAlphanumerics).adding("-._~!$&'()*+,;="); }

// ---------------------------------------------------------------------------
// Percent-encoding

std::optional<std::string> removingPercentEncoding(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    if (!isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return std::nullopt;
    out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
    i += 2;
  }
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}

std::string addingPercentEncoding(std::string_view text, const UrlCharacterSet& allowed) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (allowed.contains(byte)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Parsing

std::optional<UrlComponents> parseUrl(std::string_view text) {
  if (text.size() > kMaxUrlLength) return std::nullopt;

  UrlComponents url;
  std::string_view rest = text;

  // Scheme: the text before the first ":" when no "/", "?" or "#" comes first.
  const std::size_t delimiter = rest.find_first_of(":/?#");
  if (delimiter != std::string_view::npos && rest[delimiter] == ':') {
    const std::string_view scheme = rest.substr(0, delimiter);
    // Without a valid scheme the colon would sit in the first segment of a
    // relative path, which the grammar does not allow.
    if (!isValidScheme(scheme)) return std::nullopt;
    url.scheme = std::string(scheme);
    rest.remove_prefix(delimiter + 1);
  }

  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    const std::string_view fragment = rest.substr(hash + 1);
    if (!isValidComponent(fragment, queryCharacters())) return std::nullopt;
    url.percentEncodedFragment = std::string(fragment);
    rest = rest.substr(0, hash);
  }
  if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
    const std::string_view query = rest.substr(question + 1);
    if (!isValidComponent(query, queryCharacters())) return std::nullopt;
    url.percentEncodedQuery = std::string(query);
    rest = rest.substr(0, question);
  }

  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);

    if (const std::size_t at = authority.find('@'); at != std::string_view::npos) {
      const std::string_view userInfo = authority.substr(0, at);
      if (!isValidComponent(userInfo, userInfoCharacters())) return std::nullopt;
      const std::size_t colon = userInfo.find(':');
      url.user = std::string(upToFirst(userInfo, ':'));
      if (colon != std::string_view::npos) url.password = std::string(userInfo.substr(colon + 1));
      authority.remove_prefix(at + 1);
    }

    std::string_view host = authority;
    std::string_view portText;
    bool hasPort = false;
    if (authority.starts_with("[")) {
      const std::size_t close = authority.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      host = authority.substr(0, close + 1);
      const std::string_view after = authority.substr(close + 1);
      if (!after.empty()) {
        if (after[0] != ':') return std::nullopt;
        portText = after.substr(1);
        hasPort = true;
      }
    } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      portText = authority.substr(colon + 1);
      hasPort = true;
    }
    if (!isValidHost(host)) return std::nullopt;
    url.host = std::string(host);
    if (hasPort && !parsePort(portText, url.port)) return std::nullopt;
    if (!isValidComponent(path, pathCharacters())) return std::nullopt;
    url.percentEncodedPath = std::string(path);
    return url;
  }

  if (!isValidComponent(rest, pathCharacters())) return std::nullopt;
  url.percentEncodedPath = std::string(rest);
  return url;
}

// ---------------------------------------------------------------------------
// Composing

std::optional<std::string> composeUrl(const UrlComponents& url) {
  if (!url.scheme.empty() && !isValidScheme(url.scheme)) return std::nullopt;
  const std::string_view path = url.percentEncodedPath;
  if (!isValidComponent(path, pathCharacters())) return std::nullopt;
  if (url.percentEncodedQuery && !isValidComponent(*url.percentEncodedQuery, queryCharacters())) {
    return std::nullopt;
  }
  if (url.percentEncodedFragment && !isValidComponent(*url.percentEncodedFragment, queryCharacters())) {
    return std::nullopt;
  }

  std::string out;
  out.reserve(url.scheme.size() + path.size() + 64);
  if (!url.scheme.empty()) {
    out += url.scheme;
    out += ':';
  }
  if (url.host) {
    if (!path.empty() && path.front() != '/') return std::nullopt;
    if (!isValidHost(*url.host)) return std::nullopt;
    out += "//";
    if (url.user || url.password) {
      const UrlCharacterSet userSet = unreservedAndSubDelims();
      if (url.user && !isValidComponent(*url.user, userSet)) return std::nullopt;
      if (url.password && !isValidComponent(*url.password, userInfoCharacters())) return std::nullopt;
      if (url.user) out += *url.user;
      if (url.password) {
        out += ':';
        out += *url.password;
      }
      out += '@';
    }
    out += *url.host;
    if (url.port) {
      if (*url.port < 0 || *url.port > 65535) return std::nullopt;
      out += ':';
      out += std::to_string(*url.port);
    }
  } else {
    if (url.user || url.password || url.port) return std::nullopt;
    if (path.starts_with("//")) return std::nullopt;
    if (url.scheme.empty()) {
      const std::string_view firstSegment = path.substr(0, path.find('/'));
      if (firstSegment.find(':') != std::string_view::npos) return std::nullopt;
    }
  }
  out += path;
  if (url.percentEncodedQuery) {
    out += '?';
    out += *url.percentEncodedQuery;
  }
  if (url.percentEncodedFragment) {
    out += '#';
    out += *url.percentEncodedFragment;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Accessors

std::vector<UrlComponents::QueryItem> UrlComponents::percentEncodedQueryItems() const {
  std::vector<QueryItem> items;
  if (!percentEncodedQuery || percentEncodedQuery->empty()) return items;
  std::string_view query = *percentEncodedQuery;
  while (true) {
    const std::size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    QueryItem item;
    if (const std::size_t eq = piece.find('='); eq != std::string_view::npos) {
      item.name = std::string(piece.substr(0, eq));
      item.value = std::string(piece.substr(eq + 1));
    } else {
      item.name = std::string(piece);
    }
    items.push_back(std::move(item));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return items;
}

std::vector<UrlComponents::QueryItem> UrlComponents::queryItems() const {
  std::vector<QueryItem> items = percentEncodedQueryItems();
  for (QueryItem& item : items) {
    if (auto name = removingPercentEncoding(item.name)) item.name = std::move(*name);
    if (item.value) {
      if (auto value = removingPercentEncoding(*item.value)) item.value = std::move(*value);
    }
  }
  return items;
}

void UrlComponents::setPercentEncodedQueryItems(const std::vector<QueryItem>& items) {
  if (items.empty()) {
    percentEncodedQuery.reset();
    return;
  }
  std::string query;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) query += '&';
    query += items[i].name;
    if (items[i].value) {
      query += '=';
      query += *items[i].value;
    }
  }
  percentEncodedQuery = std::move(query);
}

std::optional<std::string> UrlComponents::decodedHost() const {
  if (!host) return std::nullopt;
  return removingPercentEncoding(*host);
}

std::optional<std::string> UrlComponents::decodedPath() const {
  return removingPercentEncoding(percentEncodedPath);
}

}  // namespace orlune
