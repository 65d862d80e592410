#include "services/gate_url.h"

#include <charconv>

namespace orlune {

std::string asciiLowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of a leading "scheme:" (without the colon), or 0.
std::size_t schemeLength(std::string_view text) {
  if (text.empty() || !isAlpha(text[0])) return 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == ':') return i;
    if (!(isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.')) return 0;
  }
  return 0;
}

bool isNameHostChar(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '_' || c == '.'; }
bool isIpv6LiteralChar(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

std::string encodeTarget(std::string_view target) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(target.size());
  for (char ch : target) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::string trimmed(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

std::optional<GateUrl> parseGateUrl(std::string_view text) {
  const std::size_t schemeEnd = schemeLength(text);
  if (schemeEnd == 0) return std::nullopt;
  GateUrl url;
  url.scheme = asciiLowercase(text.substr(0, schemeEnd));
  std::string_view rest = text.substr(schemeEnd + 1);
  if (rest.substr(0, 2) != "//") return std::nullopt;
  rest.remove_prefix(2);

  const std::size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view tail =
      authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
  if (authority.find('\\') != std::string_view::npos) return std::nullopt;
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

  std::string_view hostPart;
  std::string_view portPart;
  bool hasPort = false;
  if (!authority.empty() && authority.front() == '[') {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    hostPart = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      portPart = after.substr(1);
      hasPort = true;
    }
    if (hostPart.empty()) return std::nullopt;
    for (char c : hostPart) {
      if (!isIpv6LiteralChar(c)) return std::nullopt;
    }
    url.hostIsIpv6Literal = true;
  } else {
    auto colon = authority.find(':');
    hostPart = authority.substr(0, colon);
    if (colon != std::string_view::npos) {
      portPart = authority.substr(colon + 1);
      hasPort = true;
    }
    if (hostPart.empty()) return std::nullopt;
    for (char c : hostPart) {
      if (!isNameHostChar(c)) return std::nullopt;
    }
  }
  if (hasPort && !portPart.empty()) {
    int port = -1;
    for (char c : portPart) {
      if (!isDigit(c)) return std::nullopt;
    }
    if (portPart.size() > 5) return std::nullopt;
    std::from_chars(portPart.data(), portPart.data() + portPart.size(), port);
    if (port < 0 || port > 65535) return std::nullopt;
    url.port = port;
  }
  url.host = std::string(hostPart);

  if (auto hash = tail.find('#'); hash != std::string_view::npos) tail = tail.substr(0, hash);
  if (tail.empty() || tail.front() == '?') {
    url.target = "/" + std::string(tail);
  } else {
    url.target = std::string(tail);
  }
  return url;
}

std::string GateUrl::text() const {
  std::string out = scheme + "://";
  if (hostIsIpv6Literal) {
    out += "[" + host + "]";
  } else {
    out += host;
  }
  if (port) out += ":" + std::to_string(*port);
  out += encodeTarget(target);
  return out;
}

int GateUrl::effectivePort() const {
  if (port) return *port;
  return scheme == "https" ? 443 : 80;
}

bool GateUrl::sameOrigin(const GateUrl& other) const {
  return scheme == other.scheme && asciiLowercase(host) == asciiLowercase(other.host) &&
         effectivePort() == other.effectivePort();
}

std::optional<std::string> resolveLocation(const GateUrl& base, std::string_view location) {
  std::string value = trimmed(location);
  if (value.empty()) return std::nullopt;
  if (schemeLength(value) > 0) return value;
  GateUrl origin = base;
  origin.target = "";
  const std::string originText = origin.text();
  if (value.rfind("//", 0) == 0) return base.scheme + ":" + value;
  if (value.front() == '/') return originText + value;
  std::string path = base.target.substr(0, base.target.find('?'));
  if (value.front() == '?') return originText + path + value;
  if (value.front() == '#') return base.text();
  auto slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "/" : path.substr(0, slash + 1);
  return originText + directory + value;
}

}  // namespace orlune
