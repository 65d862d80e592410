#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// The parts of an absolute URL that the network gate checks and sends:
// scheme, host and port, and the request target. Not a general URL parser:
// it reads only what the gate needs and refuses what it cannot read plainly,
// so that what is checked is exactly what is sent (the gate sends text()).
struct GateUrl {
  std::string scheme;  // lower case
  std::string host;    // as written, IPv6 literals without brackets
  std::optional<int> port;
  std::string target;  // path and query, beginning with "/"; no fragment
  bool hostIsIpv6Literal = false;

  // scheme "://" host [":" port] target; bytes outside printable ASCII in
  // the target are percent-encoded. Any user name and password are dropped.
  std::string text() const;
  // The port the request goes to: the given one, else 443 for https, 80.
  int effectivePort() const;
  // Scheme, lower-cased host and effective port.
  bool sameOrigin(const GateUrl& other) const;

  bool operator==(const GateUrl&) const = default;
};

// nullopt when the text has no scheme, no "//" authority, an empty host, a
// host with characters other than letters, digits, "-", "_" and "." (or a
// bracketed IPv6 literal), or a port that is not 0 to 65535. The scheme is
// not judged here.
std::optional<GateUrl> parseGateUrl(std::string_view text);

// The absolute URL text a "Location" value points to, read against base:
// absolute, scheme-relative ("//host/…"), absolute-path, query-only and
// relative-path forms. nullopt for an empty value.
std::optional<std::string> resolveLocation(const GateUrl& base, std::string_view location);

// ASCII lower case.
std::string asciiLowercase(std::string_view text);

}  // namespace orlune
